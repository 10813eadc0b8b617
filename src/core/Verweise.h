#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

// The links between rows that the schema knows: every column "LfdNr_<table>[_...]" and
// "Gruppe_<table>[_...]" names a row of <table> by its LfdNr; besides these, the few links the column
// names do not tell (the tree column Gruppe, the object hint of VAKO014, the reporter of VAKO006, the
// record-card entries and documents that name a material class of VAKO058 through LfdNr_VAKO030).
// A physical deletion settles every link to its row; the test support checks that none dangles.
namespace core {

struct TDataModule01;

struct Verweis {
    QString tabelle;     // the table that holds the link (base name)
    QString spalte;      // its column
    QString ziel;        // the table whose row it names (base name), by LfdNr
    QString bedingung;   // SQL on the holding table's columns restricting the rows that link; empty: all
    bool text = false;   // the column holds the number as text
};

// Every link of the schema, derived from the table definitions plus the declared ones.
const QList<Verweis>& verweise();
// The links that name rows of `ziel` (base name, case ignored).
QList<Verweis> verweiseAuf(const QString& ziel);

// The WHERE part that finds the rows of the holding table linking to row `?` of the target:
// "Spalte=?" (or the text comparison) with the link's condition.
QString verweisWhere(const Verweis& v);
// The value to bind for row `lfdNr` of the target.
QVariant verweisWert(const Verweis& v, qint64 lfdNr);

// What a physical deletion does with the rows of a holding table that link to the deleted row.
enum class Folge {
    Mitloeschen,   // they belong to it and go with it
    Loesen,        // they stay; the link is emptied
    Sperrt,        // while one exists the row is not deleted physically
};
using Folgen = QHash<QString, Folge>;   // by holding table (base name, upper case)

// Settles every link to row lfdNr of `ziel` (base name) inside the caller's transaction. First looks
// for links of the Sperrt tables (a tree's own rows: other rows than lfdNr itself); when one exists
// nothing is changed and its "table.column" is returned. Otherwise deletes or empties the links and
// returns an empty string. A holding table without a rule throws db::DbError: every new link must be
// decided. In tenant mode the links to a customer's own row (a per-customer table's) are looked for among the
// active customer's rows of the shared tables; the links to a shared table's row among every customer's.
QString regleVerweise(TDataModule01& dm, const QString& ziel, qint64 lfdNr, const Folgen& folgen);

} // namespace core
