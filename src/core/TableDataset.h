#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/Record.h"
#include "core/WriteResult.h"

namespace db { class Connection; class Row; using Rows = QList<Row>; }

namespace core {

struct TDataModule01;

enum class PostMode { Insert, Edit };

extern const QString kKuerzelKeineZahl;   // %1: the user's short sign

// Writes one row of `table` (a known table, per-customer copies such as "VAKO010_17" included) with
// the stamp of that table: tenant, workstation, running number, creating or changing user and time,
// and the table's derived columns, all in one transaction. Dates are bound from this machine's clock.
// Insert: `rec` holds the written values afterwards, LfdNr included. Edit: the row is found by its
// LfdNr (or the key column the database numbers) in `rec`; every other field of `rec` is written.
// Derived columns that the program state decides are read from `dm` at the moment of the post
// (GlGruppe, GloGruppe, GlSchluessel, GlLfdNrAnlage, GlLfdNr001, GlNameEbene1 ...); for VAKO140 the
// title comes from the VAKO130 row named by rec's LfdNr_VAKO130.
WriteResult postRow(TDataModule01& dm, const QString& table, Record& rec, PostMode mode);

// A record as a window read it, kept for its later save: `werte` the whole row as read (Record::fromRow
// of its SELECT *), `name` the record as a refusal names it ("Der Auftrag 2024-00017").
struct GelesenerSatz {
    Record werte;
    QString name;
    bool leer() const { return werte.size() == 0; }
};
// "%1 wurde inzwischen an einem anderen Arbeitsplatz geändert ...": %1 the record's name.
extern const QString kInzwischenGeaendert;

// Saves a record read earlier (Edit): the row is locked, then only the fields of `rec` that differ from
// the row as read are written, with the table's stamp; a field `rec` leaves as it was read keeps what the
// row holds now, so a value written meanwhile (a status, an ident, a playground) is never written back
// from the window's copy. Values compare by their column's type: a text in every character (NULL as the
// empty text), a number as a number, a day as a day, a date-time with its time. A changed field whose value
// another workstation changed meanwhile (to another value than `rec` brings) refuses the save naming the
// record and focusing that field; nothing is written. `vomProgramm` names fields the program sets on every
// save (the saving user): like the stamp's AendDat, AendKenn and APZ_Nr they are written, never compared.
// A row gone, or marked deleted (LoeDat, LoeKenn) since it was read, refuses the save naming the record.
// Saved: `gelesen.werte` is the row as written, ready for the next save. With `gelesen` empty every field
// of `rec` is written (postRow, Edit). A field of `rec` that `gelesen` lacks (the stamps and `vomProgramm`
// aside) fails the save naming it and writes nothing: the read copy holds what its save writes.
WriteResult postEdit(TDataModule01& dm, const QString& table, Record& rec, GelesenerSatz& gelesen, const QStringList& vomProgramm = {});
// A row of a window that holds copies of its owner's links (a reading's, an entry's playground): new
// (`neu`, postRow) or changed against `gelesen` (postEdit), in one transaction with the copies taken from the
// owning row as stored now (kopienUebernehmen), refusals turned into the result (guardWrite).
WriteResult postMitKopien(TDataModule01& dm, const QString& table, Record& rec, bool neu, GelesenerSatz gelesen);
// The fields of `rec` that postEdit would count as changed against `gelesen` (the key and the fields the
// program sets aside): compared by their column's type in `table`. With `gelesen` empty, every field.
QStringList geaenderteFelder(const QString& table, const Record& rec, const GelesenerSatz& gelesen);
// The same for a writer that changes its row as updateRecord does, without the table's stamp: row LfdNr
// of `rec` in `table` (as the Resolver names it). With `gelesen` empty every field of `rec` is written.
// Refused as postEdit (a row deleted meanwhile included); throws db::DbError.
WriteResult updateGelesen(db::Connection& c, const QString& table, const Record& rec, GelesenerSatz& gelesen,
                          const QStringList& vomProgramm = {});

// What a window saves for a field it shows alike for several stored values (a date-time as its day, NULL
// as 0, unticked or empty): the value as read while `zeigtSo(gelesen)` says the window shows that value as
// the user left the field, else `neu`; `neu` without a read copy. So a field the user did not touch is no
// change of his.
QVariant wieGelesen(const GelesenerSatz& g, const QString& feld, const QVariant& neu,
                    const std::function<bool(const QVariant& gelesen)>& zeigtSo);
// A key or code in the one form its column is stored in; a field left alone goes back as read (wieGezeigt,
// wieGelesenLassen), a typed one is stored in this form.
QString ohneRand(const QString& s);        // trimmed
QString ohneRandGross(const QString& s);   // trimmed, upper case as the database folds it (db::Dialect::gross)
// A day the window shows in a date field: the value read stays while the field shows it so (a date-time's
// time with its day; a stand-in for no day, see zeigtKeinenTag, while the field stays empty); another day
// starts at 00:00 (`mitZeit` false for a Date column: the day), no day is NULL.
QVariant tagWieGelesen(const GelesenerSatz& g, const QString& feld, const QDate& tag, bool mitZeit = true);
// A tick the window shows for a number column, ticked for `angehakt`, unticked for NULL, 0 or any other
// value: `angehakt` or 0 once the user changed it.
QVariant hakenWieGelesen(const GelesenerSatz& g, const QString& feld, bool an, int angehakt = 1);

// Deletes the row with that key. A picture row of VAKO050 also loses its file Bild_Name in the
// picture folder sTableDirPic, once the row is gone (a missing file is no error).
WriteResult deleteRow(TDataModule01& dm, const QString& table, qint64 key);
// Marks row `lfdNr` deleted and keeps it: LoeDat := when, LoeKenn := the user's short sign. Returns the
// number of rows marked. Throws db::DbError, also for a table without these columns.
int softDelete(TDataModule01& dm, const QString& table, int lfdNr, const QDateTime& when);

// The column that identifies a row: the one the database numbers, else LfdNr.
QString keyColumn(db::Connection& c, const QString& table);

// The widget-free side of a table dataset: which table, whether it is open, and its rows in pages
// ordered by key (for grids that fetch lazily). Writes go through postRow/deleteRow.
class TableDataset {
public:
    explicit TableDataset(QString table) : table_(std::move(table)) {}
    const QString& tableName() const { return table_; }
    bool isOpen() const { return open_; }
    void open(TDataModule01& dm);   // throws db::DbError when the table is missing
    void close() { open_ = false; }
    const QStringList& columns() const { return columns_; }
    const QString& key() const { return key_; }
    db::Rows fetch(TDataModule01& dm, int offset, int limit) const;

private:
    QString table_;
    bool open_ = false;
    QStringList columns_;
    QString key_;
};

// 0 when the dataset is open afterwards, 9 when its table does not exist (it stays closed).
int OpenDatei(TDataModule01& dm, TableDataset& datei);
// Whether the table exists in the current database; false for names the program does not know and on
// any error.
bool Check_Tab_Exisitenz(TDataModule01& dm, const QString& ueb_tabname);

// Transactions on the data module's connection, for callers that write through several routines.
// Each shows its error box on failure and returns false.
bool TransaktionsStart(TDataModule01& dm);   // rolls back a transaction that is still open first
bool TransaktionOk(TDataModule01& dm);
bool TransaktionCancel(TDataModule01& dm);   // rolls back when one is open

} // namespace core
