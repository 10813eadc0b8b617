#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace db { class Connection; }

namespace testsupport {

// Links that name a row which no longer exists, over every link the schema knows (core::verweise()).
// A deletion test makes the check before it deletes and asks afterwards: a link counts when the row it
// names existed then and is gone now ("VAKO017.LfdNr_VAKO010=7 (2 rows)"). Links to rows that a fixture
// never made do not count.
class OrphanCheck {
public:
    explicit OrphanCheck(db::Connection& c);
    QStringList newOrphans() const;

    struct Dangling {
        QString table, column, target, value;   // target: as existed_ keys it
        int rows = 0;
    };
    // The links now that name no existing row.
    static QList<Dangling> dangling(db::Connection& c);

private:
    db::Connection& c_;
    QHash<QString, QSet<QString>> existed_;   // target table ("table.key" for a link by another key) -> its keys at the check
};

} // namespace testsupport
