#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

namespace db { class Connection; }

namespace testsupport {

// Links that name a row which does not exist, over every link the schema knows (core::verweise()):
// "VAKO017.LfdNr_VAKO010=7 (2 rows)". A deletion test notes them before it deletes and asks afterwards
// for the ones it left behind, so fixtures that never made the rows they name do not count.
class OrphanCheck {
public:
    explicit OrphanCheck(db::Connection& c);
    // The dangling links now, each with its number of rows.
    static QMap<QString, int> dangling(db::Connection& c);
    // What dangles now and did not (or with fewer rows) when the check was made.
    QStringList newOrphans() const;

private:
    db::Connection& c_;
    QMap<QString, int> before_;
};

} // namespace testsupport
