#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Walks up the trees of the tables that hang rows under others through a parent column (the chart of
// accounts, the code list, the articles). Data another workstation or an older version left may hold a
// ring: every walk keeps the rows it passed and stops at one seen before, so it always ends.
namespace core {

struct Aufstieg {
    QList<qint64> weg;   // the rows passed, the start first; on a ring the row met again comes last once more
    bool ring = false;   // stopped at a row seen before

    bool enthaelt(qint64 nr) const { return weg.contains(nr); }
    // The rows of the ring, from the row met again round to it (empty without a ring).
    QList<qint64> ringGlieder() const;
};

// From `start` up through `eltern` (the parent of a row; 0 at the top and for a row that is not there:
// a caller maps its table's way of marking the top, such as a row naming itself, to 0).
Aufstieg aufsteigen(qint64 start, const std::function<qint64(qint64 nr)>& eltern);

// "<a> > <b> > <a>": the ring's rows named by `name`, for a message.
QString ringText(const Aufstieg& a, const std::function<QString(qint64 nr)>& name);

// Where each row of a list hangs in a tree view, from the parent each names (`gruppe`: row -> its parent
// column): under that parent when it is listed, else (0) at the top, as is a row naming itself or lying on
// a ring, which would otherwise hang nowhere.
QHash<qint64, qint64> angezeigteEltern(const QHash<qint64, qint64>& gruppe);

} // namespace core
