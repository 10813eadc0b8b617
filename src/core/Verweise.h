#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db { class Connection; }

// The links between rows that the schema knows: every column "LfdNr_<table>[_...]" and
// "Gruppe_<table>[_...]" names a row of <table> by its LfdNr; besides these, the few links the column
// names do not tell (the tree column Gruppe, the object hint of VAKO014, the reporter of VAKO006, the
// record-card entries and documents that name a material class of VAKO058 through LfdNr_VAKO030, an
// order's client and executor, ...), and the links that name a row by another key as text (an order by its
// number AtrNrS).
// A physical deletion settles every link to its row; the test support checks that none dangles. Every
// INSERT and UPDATE that stores a link is refused when the row it names is not there (pruefeVerweise).
namespace core {

struct TDataModule01;
class Record;

// What a citizen report stores where a finding names its order: no order's number.
inline const QString kMeldungAtrNr = QStringLiteral("Bürgermeldung");

struct Verweis {
    QString tabelle;     // the table that holds the link (base name)
    QString spalte;      // its column
    QString ziel;        // the table whose row it names (base name), by LfdNr
    QString bedingung;   // SQL on the holding table's columns restricting the rows that link; empty: all
    bool text = false;   // the column holds the number as text
    QStringList merkmale;   // the columns of the holding table that `bedingung` reads
    QString schluessel;     // the column of the target whose value the link holds; empty: LfdNr
};

// The column of the target a link names its row by ("LfdNr" unless the link names it by another key).
QString verweisSchluessel(const Verweis& v);

// Every link of the schema, derived from the table definitions plus the declared ones.
const QList<Verweis>& verweise();
// The links that name rows of `ziel` (base name, case ignored).
QList<Verweis> verweiseAuf(const QString& ziel);

// The WHERE part that finds the rows of the holding table linking to row `?` of the target:
// "Spalte=?" (or the text comparison) with the link's condition.
QString verweisWhere(const Verweis& v);
// The value to bind for row `lfdNr` of the target.
QVariant verweisWert(const Verweis& v, qint64 lfdNr);

// The links column `spalte` of table `tabelle` (base names, case ignored) holds; none for a plain column.
QList<const Verweis*> verweiseVon(const QString& tabelle, const QString& spalte);

// What one INSERT or UPDATE with bound values stores into linking columns, as the write check reads it
// once per statement text.
struct VerweisAnweisung {
    QString tabelle;           // as the statement names it ("VAKO017", "VAKO_7.VAKO017", "VAKO017_17")
    bool einfuegen = false;
    qsizetype proZeile = 0;    // binds of one row; an UPDATE is one row
    qsizetype zeilen = 1;      // rows alike
    QList<std::pair<int, const Verweis*>> verweise;   // position in a row, the link stored there
    QHash<QString, int> spalten;                       // position in a row by column (upper case)
    QList<int> lfdNrPlaetze;   // INSERT: every position that stores LfdNr, in any row
    QHash<QString, QVariant> festeWerte;   // constants the statement writes into columns a condition reads (upper case)
    QString wo;                // UPDATE: its WHERE part, its values from bind woAb on; empty: every row
    int woAb = 0;
    bool woLesbar = true;      // false for an UPDATE ... FROM
    bool leer() const { return verweise.isEmpty(); }
};

// Refuses (throws FieldRefused naming the column) a statement that stores into a link a number (not null,
// above 0, which the program uses for none) whose row is not there; a link by another key (schluessel) stores a
// text (blank and "0" name nothing) that is looked for trimmed among the target's keys. The rows found are held on PostgreSQL
// (FOR KEY SHARE) until the writing transaction ends, so their deletion waits for it; SQLite's write
// transaction holds the whole file. A link whose condition does not hold for the row written names nothing.
// A row that names a row of its own table written by the same INSERT passes. A soft-deleted row (LoeDat)
// counts as there: it keeps its number and can be taken back.
void pruefeVerweise(db::Connection& c, const VerweisAnweisung& a, const QVariantList& binds);

// Which database holds the active customer's object-side rows for connection `c` ("" the connected one):
// kundenTabelle notes it as it resolves, so a link from a table of the connected database to an object is
// looked for where the writer found the object.
void merkeKundenDatenbank(const db::Connection& c, const QString& datenbank);

// Where the rows that a link of a statement on `tabelle` (as the statement names it) to `ziel` names lie, as
// pruefeVerweise looks for them.
QString verweisZielTabelle(db::Connection& c, const QString& tabelle, const QString& ziel);
// The customer database merkeKundenDatenbank noted for `c`; "" for none.
QString gemerkteKundenDatenbank(const db::Connection& c);

// What a physical deletion does with the rows of a holding table that link to the deleted row.
enum class Folge {
    Mitloeschen,   // they belong to it and go with it
    Loesen,        // they stay; the link is emptied
    Sperrt,        // while one exists the row is not deleted physically
};
using Folgen = QHash<QString, Folge>;   // by holding table (base name, upper case)

// A copy: a column that repeats a link its row also reaches through another link of its own (`ueber`, which
// names the owning row of `quelleTabelle` by LfdNr): a meter reading's playground is the Gruppe of its
// object. A copy follows its source (kopienNachziehen), unless it records the client a finding or an order's
// content was made for, which keeps the value of its day when the playground goes to another client. A
// deletion settles the rows it finds by their owner, never by a copy alone (regleVerweise). Histories
// (record card, move history, report register) name what was then and are no copies.
struct Kopie {
    QString tabelle;        // the table that holds the copy (base name)
    QString spalte;         // its column
    QString quelleTabelle;  // the table of the row it is copied from
    QString quelleSpalte;   // the column of that row it repeats
    QString ueber;          // the column of `tabelle` that names that row
    bool folgt = true;      // false: taken when the row is written, kept afterwards
};

// Every copy of the schema.
const QList<Kopie>& kopien();
// The copy column `spalte` of `tabelle` (base names, case ignored) is; null for any other column.
const Kopie* kopieVon(const QString& tabelle, const QString& spalte);

// Sets in `rec`, a row of `tabelle` (base name) about to be written in the caller's transaction, every copy it
// holds that follows its source, from the owning row `rec` names as stored now, and holds that row (FOR KEY
// SHARE) until the transaction ends: a move either has ended before or waits and then carries the row along.
// A row that names no owner, or one that is gone, keeps what it brings. Throws db::DbError.
void kopienUebernehmen(TDataModule01& dm, const QString& tabelle, Record& rec);

// Sets every registered copy taken from rows `lfdNrn` of `quelleTabelle` (base name) to the value that row
// holds now, inside the caller's transaction (the active customer's tables). A row that is gone gives its
// copies none; none is null or 0 alike. A copy that keeps the value of its day is left. Throws db::DbError.
void kopienNachziehen(TDataModule01& dm, const QString& quelleTabelle, const QList<int>& lfdNrn);

// Settles every link to row lfdNr of `ziel` (base name) inside the caller's transaction. Takes the row as a
// deletion does (FOR UPDATE on PostgreSQL), so a write that named it meanwhile has ended first. Then looks
// for links of the Sperrt tables (a tree's own rows: other rows than lfdNr itself); when one exists
// nothing is changed and its "table.column" is returned. Otherwise deletes or empties the links and
// returns an empty string. A holding table without a rule throws db::DbError: every new link must be
// decided. In tenant mode the links to a customer's own row (a per-customer table's) are looked for among the
// active customer's rows of the shared tables; the links to a shared table's row among every customer's.
QString regleVerweise(TDataModule01& dm, const QString& ziel, qint64 lfdNr, const Folgen& folgen);

// The rule for a deleted row of the object catalogue (VAKO030), wherever it is deleted: the rows under it go with
// it; record-card entries and documents stay, without the link a later row could take over.
const Folgen& katalogFolgen();

// How many rows of the links whose rule is Sperrt name row lfdNr of `ziel`, found as regleVerweise finds them;
// `ausser`: links ("table.column") the caller counts itself. Takes nothing. Throws db::DbError as regleVerweise.
qint64 sperrendeVerweise(TDataModule01& dm, const QString& ziel, qint64 lfdNr, const Folgen& folgen, const QStringList& ausser = {});

// ---- what a link copied from a stored row names ----

// Which of `nummern` (above 0) name a row that is there for link `v`, written into `tabelle` (as a statement
// names it): looked for where the write check looks and held as it holds them, until the transaction ends.
QSet<qint64> verweisZiele(db::Connection& c, const QString& tabelle, const Verweis& v, const QList<qint64>& nummern);

} // namespace core
