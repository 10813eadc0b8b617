#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QHash>

#include "db/Connection.h"

namespace contacts {

// Both grids of the card are grouped by date: the rows of one date form a band, every other band is
// tinted, and within a band every other row a little more. The date shows once, in the band's first row.
// The band number of each row of a list ordered by `feld` (0, 1, 2, ... as the date changes).
QList<int> datumsBaender(const db::Rows& rows, const QString& feld);
bool bandAnfang(const QList<int>& baender, int zeile);
QColor bandFarbe(const QColor& basis, int band, int zeile);

// The rows of the record card's entry list for its grid: the columns of the list, dates as "dd.mm.yyyy",
// and each row in the colours of its entry kind.
class KarteiModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(db::Rows rows, bool mitKontakt, bool mitObjekt);
    void setFarben(const QHash<QString, QColor>& farben);
    void setDbName(const QString& dbName) { dbName_ = dbName; }
    const db::Rows& rows() const { return rows_; }
    int breite(int column) const;   // in characters

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    struct Spalte {
        QString feld, titel;
        int breite;
    };
    db::Rows rows_;
    QList<Spalte> spalten_;
    QHash<QString, QColor> farben_;
    QString dbName_;
    QList<int> baender_;
};

} // namespace contacts
