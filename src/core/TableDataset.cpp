#include "core/TableDataset.h"
#include "db/Dialect.h"
#include "core/RowUpdate.h"

#include "core/PostRows.h"
#include "core/DataModule.h"
#include "core/DatumZeit.h"
#include "core/Feldlaenge.h"
#include "core/Haltepunkt.h"
#include "core/RowStamp.h"
#include "core/RunningNumbers.h"
#include "core/Vako_Tables.h"
#include "core/Verweise.h"
#include "core/WriteResult.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateiImOrdner.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <optional>

namespace core {

const QString kKuerzelKeineZahl = QStringLiteral(
    "FEHLER:\r\n\r\nDas Kürzel des angemeldeten Benutzers ('%1') ist keine Zahl.\r\n"
    "Der Datensatz wurde nicht gespeichert.");

const QString kInzwischenGeaendert = QStringLiteral(
    "Hinweis:\r\n\r\n%1 wurde inzwischen an einem anderen Arbeitsplatz geändert.\r\n"
    "Ihre Änderungen wurden NICHT gespeichert. Bitte brechen Sie ab und bearbeiten Sie den Datensatz neu.");

namespace {
const QString kRowGone = QStringLiteral("Der Datensatz ist nicht mehr vorhanden.");
// %1: the record as its read copy names it
const QString kInzwischenGeloescht = QStringLiteral("%1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht.\r\n"
                                                    "Ihre Änderungen wurden NICHT gespeichert.");
const QString kNichtGelesen = QStringLiteral("Programmfehler: Das Feld %1 wurde nicht gelesen und kann nicht gespeichert werden.\r\n"
                                             "Der Datensatz wurde nicht gespeichert.");

WriteResult saved(qint64 key) { return WriteResult::saved(key); }
WriteResult refused(const QString& why) { return WriteResult::refused(why); }
WriteResult failed(const QString& why) { return WriteResult::failed(why); }

QVariant numberOrNull(const QString& s) {
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant(QMetaType(QMetaType::Int));
}

void applyStandard(const RowStamp& st, const StampContext& s, const QVariant& now = QDateTime::currentDateTime()) {
    if (st.mandant) s.put(QStringLiteral("Mandant"), numberOrNull(s.dm.GlMandant));
    if (st.apz) s.put(QStringLiteral("APZ_Nr"), numberOrNull(s.dm.GlWSNr));
    if (s.mode == PostMode::Insert && st.created) {
        s.put(QStringLiteral("ErstDat"), now);
        s.put(QStringLiteral("ErstKenn"), s.dm.GlNKz);
    }
    if (s.mode == PostMode::Edit && st.changed) {
        s.put(QStringLiteral("AendDat"), now);
        s.put(QStringLiteral("AendKenn"), s.dm.GlNKz);
    }
}

// The database numbers the row; columns that follow from its number are written right after.
qint64 insertNumberedByDatabase(db::Connection& c, const RowStamp& st, const StampContext& s) {
    const QString id = s.shape.identity;
    if (s.rec.value(id).isNull()) s.rec.remove(id);
    const qint64 key = insertRecordReturningId(c, s.table, s.rec, id);
    s.rec.set(id, key);
    if (!st.withNumber) return key;
    const Record before = s.rec;
    st.withNumber(s, int(key));
    Record changes{{id, key}};
    for (const QString& f : s.rec.fields())
        if (s.rec.value(f) != before.value(f)) changes.set(f, s.rec.value(f));
    if (changes.size() > 1) updateRecord(c, s.table, changes, id);
    return key;
}

qint64 insertRow(db::Connection& c, const RowStamp& st, const StampContext& s) {
    if (!s.shape.identity.isEmpty()) return insertNumberedByDatabase(c, st, s);
    if (st.number)
        return insertWithNextLfdNr(c, s.table, s.rec, [&](Record&, int lfdNr) {
            if (st.withNumber) st.withNumber(s, lfdNr);
        });
    if (st.withNumber) st.withNumber(s, s.rec.toInt(QStringLiteral("LfdNr")));
    insertRecord(c, s.table, s.rec);
    return s.rec.toInt(QStringLiteral("LfdNr"));
}

bool isPictureTable(const QString& table) {
    static const QRegularExpression re(QStringLiteral("^VAKO050(_\\d+)?$"), QRegularExpression::CaseInsensitiveOption);
    return re.match(table).hasMatch();
}

void removePicture(const TDataModule01& dm, const QString& bildName) {
    // Only a file of the picture folder itself, whatever path the stored name carries.
    const QString file = bildName.section(QRegularExpression(QStringLiteral("[\\\\/]")), -1).trimmed();
    if (file.isEmpty() || file == QLatin1String("..") || file == QLatin1String(".")) return;
    platform::entferneImOrdner(dm.paths.sTableDirPic, file);
}
bool istZahlTyp(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default: return false;
    }
}

bool istZeitTyp(const QVariant& v) {
    const int t = v.metaType().id();
    return t == QMetaType::QDate || t == QMetaType::QDateTime;
}

bool ohneWert(const QVariant& v) { return !v.isValid() || v.isNull(); }
// What a number, date or picture column holds for an empty field of a window: nothing.
bool leerOderLeertext(const QVariant& v) {
    return ohneWert(v) || (v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// A date or date-time as the engines and windows hand it: QDate, QDateTime or ISO text.
QDateTime alsZeit(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    const QString t = v.toString().trimmed();
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid()) d = QDateTime::fromString(QString(t).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
    if (!d.isValid() && t.size() == 10) d = QDateTime(QDate::fromString(t, QStringLiteral("dd.MM.yyyy")), QTime(0, 0));
    return d;
}

// A number in one written form: "-12.5" for -12.50, "-12,50" and "-012.5"; nothing for a text that is no
// number.
std::optional<QString> zahlForm(const QVariant& v) {
    if (v.metaType().id() == QMetaType::Bool) return QString::number(v.toBool() ? 1 : 0);
    QString t = v.toString().trimmed();
    if (t.contains(QLatin1Char(','))) t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression zahl(QStringLiteral("^([-+]?)0*(\\d*)(?:\\.(\\d*?)0*)?$"));
    const auto m = zahl.match(t);
    if (!m.hasMatch() || std::none_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); })) return std::nullopt;
    const QString ganz = m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2), bruch = m.captured(3);
    const QString betrag = bruch.isEmpty() ? ganz : ganz + QLatin1Char('.') + bruch;
    return (m.captured(1) == QLatin1String("-") && betrag != QLatin1String("0") ? QStringLiteral("-") : QString()) + betrag;
}

bool istGleitkomma(const QVariant& v) { return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float; }

// Two numbers alike: exactly, or with the 15 digits a double (SQLite's NUMERIC) keeps when one is one.
bool gleicheZahl(const QVariant& a, const QVariant& b) {
    const auto x = zahlForm(a), y = zahlForm(b);
    if (!x || !y) return a.toString().trimmed() == b.toString().trimmed();
    if (istGleitkomma(a) || istGleitkomma(b))
        return QString::number(x->toDouble(), 'g', 15) == QString::number(y->toDouble(), 'g', 15);
    return *x == *y;
}

enum class Art { Text, Zahl, Tag, Zeitpunkt, Bytes };

Art artVon(const db::ColumnDef* spalte, const QVariant& a, const QVariant& b) {
    if (spalte) switch (spalte->type) {
        case db::ColumnType::Varchar: return Art::Text;
        case db::ColumnType::Date: return Art::Tag;
        case db::ColumnType::DateTime: return Art::Zeitpunkt;
        case db::ColumnType::Image: return Art::Bytes;
        default: return Art::Zahl;
        }
    // a column the schema does not name: as its values come
    if (istZeitTyp(a) || istZeitTyp(b)) return Art::Zeitpunkt;
    if (istZahlTyp(a) || istZahlTyp(b)) return Art::Zahl;
    return Art::Text;
}

// Whether two values of one column are the same, by the column's type, as read from either engine or put
// by a window: a text in every character (NULL and the empty text alike: every window shows NULL as an
// empty text), a number as a number ("12.50", "12,5" and 12.5), a day as a day, a point in time with its
// time, a picture byte by byte. An empty text in a number, date or picture column is NULL.
bool gleicherWert(const db::ColumnDef* spalte, const QVariant& a, const QVariant& b) {
    switch (artVon(spalte, a, b)) {
    case Art::Text:
        if (ohneWert(a) || ohneWert(b)) return (ohneWert(a) || a.toString().isEmpty()) && (ohneWert(b) || b.toString().isEmpty());
        return a.toString() == b.toString();
    case Art::Bytes:
        return a.toByteArray() == b.toByteArray();
    default: break;
    }
    const bool la = leerOderLeertext(a), lb = leerOderLeertext(b);
    if (la || lb) return la && lb;
    switch (artVon(spalte, a, b)) {
    case Art::Zahl: return gleicheZahl(a, b);
    case Art::Tag: {
        const QDateTime x = alsZeit(a), y = alsZeit(b);
        return x.isValid() && y.isValid() && x.date() == y.date();
    }
    default: {
        const QDateTime x = alsZeit(a), y = alsZeit(b);
        return x.isValid() && y.isValid() && x == y;
    }
    }
}

// The columns of table `t` (as the Resolver names it, another database's included) by the schema.
const db::TableDef* schemaVon(const QString& t) { return vakoTable(t.section(QLatin1Char('.'), -1)); }
const db::ColumnDef* spalteVon(const db::TableDef* def, const QString& f) { return def ? def->column(f) : nullptr; }

// What every write of rows starts from: the table's stamp, the table as SQL names it and its shape.
struct Ziel {
    const RowStamp& st;
    db::Connection& c;
    QString t;
    TableShape shape;
    QString keyCol() const { return shape.identity.isEmpty() ? QStringLiteral("LfdNr") : shape.identity; }
};

// Runs `schreiben` on the table's Ziel once the user may write it (a stamp that wants a numeric short sign
// refuses any other); a refused field or a database error becomes the answer.
template <class F>
WriteResult schreibeIn(TDataModule01& dm, const QString& table, F&& schreiben) {
    try {
        const RowStamp& st = rowStampFor(table);
        bool numericUser = false;
        dm.GlNKz.trimmed().toInt(&numericUser);
        if (st.needsNumericUser && !numericUser) return refused(kKuerzelKeineZahl.arg(dm.GlNKz));
        db::Connection& c = dm.db();
        const QString t = db::Resolver(c).table(table);
        return schreiben(Ziel{st, c, t, tableShape(c, t)});
    } catch (const FieldRefused& e) {
        return WriteResult::refused(e.message(), e.field());
    } catch (const db::DbError& e) {
        return WriteResult::failed(e);
    }
}
} // namespace

WriteResult postRow(TDataModule01& dm, const QString& table, Record& rec, PostMode mode) {
    Record work = rec;   // the caller's record changes only when the row is written
    return schreibeIn(dm, table, [&](const Ziel& z) {
        const StampContext s{dm, z.t, mode, z.shape, work};
        db::Transaction tx(z.c);
        if (mode == PostMode::Insert || z.st.stampEdits) {
            applyStandard(z.st, s);
            if (z.st.everyPost) z.st.everyPost(s);
        }
        qint64 key;
        if (mode == PostMode::Insert) {
            key = insertRow(z.c, z.st, s);
        } else {
            key = work.toInt(z.keyCol());
            if (z.st.stampEdits && z.st.withNumber) z.st.withNumber(s, int(key));
            if (updateRecord(z.c, z.t, work, z.keyCol()) == 0) return failed(kRowGone);
        }
        tx.commit();
        rec = work;
        return saved(key);
    });
}

namespace {
// Fields the program sets on every save: who changed the row last and when, and what the caller names (the
// saving user). They are always written, never compared.
bool vomProgramm(const QString& f, const QStringList& eigene) {
    for (const char* s : {"AendDat", "AendKenn", "APZ_Nr"})
        if (f.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) return true;
    return eigene.contains(f, Qt::CaseInsensitive);
}

// A deletion mark (LoeDat, LoeKenn) the row holds now but did not hold as read: deleted meanwhile. A row
// read with its mark set (a deleted row shown, or one taken back) is judged by its window.
bool inzwischenGeloescht(const Record& gelesen, const Record& jetzt) {
    for (const QString& f : {QStringLiteral("LoeDat"), QStringLiteral("LoeKenn")})
        if (gelesen.has(f) && leerOderLeertext(gelesen.value(f)) && jetzt.has(f) && !leerOderLeertext(jetzt.value(f))) return true;
    return false;
}

WriteResult geloescht(const GelesenerSatz& g) {
    return refused(kInzwischenGeloescht.arg(g.name.isEmpty() ? QStringLiteral("Der Datensatz") : g.name));
}

// The save of a record read earlier, inside its own transaction on `c`: locks row `key` of `t`, compares
// and writes what `rec` changed (see postEdit). `stempel` adds the table's stamp to the row as it will stand.
WriteResult schreibeGelesen(db::Connection& c, const QString& t, const QString& keyCol, const Record& rec, GelesenerSatz& gelesen,
                            const QStringList& eigene, const std::function<void(Record& voll, qint64 key)>& stempel) {
    // a field without a read value would be written unseen over another's: the caller's fault, refused whole
    for (const QString& f : rec.fields())
        if (f.compare(keyCol, Qt::CaseInsensitive) != 0 && !vomProgramm(f, eigene) && !gelesen.werte.has(f)) return failed(kNichtGelesen.arg(f));
    const qint64 key = rec.value(keyCol).toLongLong();
    const QString lies = QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(t, keyCol);
    const db::TableDef* def = schemaVon(t);
    db::Transaction tx(c);
    // what the row holds now is compared and decided on under its lock
    const auto zeile = c.first(lies + c.dialect().forUpdate(), {key});
    if (!zeile) return geloescht(gelesen);
    halt("satz.gesperrt");
    const Record jetzt = Record::fromRow(*zeile);
    if (inzwischenGeloescht(gelesen.werte, jetzt)) return geloescht(gelesen);
    Record voll = jetzt;   // the row as it stands, with what the window changed
    for (const QString& f : rec.fields()) {
        if (f.compare(keyCol, Qt::CaseInsensitive) == 0) continue;
        const QVariant neu = rec.value(f);
        if (gelesen.werte.has(f) && !vomProgramm(f, eigene)) {
            const db::ColumnDef* spalte = spalteVon(def, f);
            const QVariant alt = gelesen.werte.value(f);
            if (gleicherWert(spalte, neu, alt)) continue;   // left as read
            const QVariant da = jetzt.value(f);
            if (!gleicherWert(spalte, da, alt) && !gleicherWert(spalte, da, neu))
                return WriteResult::refused(kInzwischenGeaendert.arg(gelesen.name), f);
        }
        voll.set(f, neu);
    }
    if (stempel) stempel(voll, key);
    Record schreiben{{keyCol, key}};
    for (const QString& f : voll.fields())
        if (f.compare(keyCol, Qt::CaseInsensitive) != 0 && !gleicherWert(spalteVon(def, f), voll.value(f), jetzt.value(f)))
            schreiben.set(f, voll.value(f));
    if (schreiben.size() > 1 && updateRecord(c, t, schreiben, keyCol) == 0) return geloescht(gelesen);
    const auto danach = c.first(lies, {key});
    if (!danach) return geloescht(gelesen);
    tx.commit();
    gelesen.werte = Record::fromRow(*danach);
    return saved(key);
}
} // namespace

WriteResult postEdit(TDataModule01& dm, const QString& table, Record& rec, GelesenerSatz& gelesen, const QStringList& vomProgramm) {
    if (gelesen.leer()) return postRow(dm, table, rec, PostMode::Edit);
    return schreibeIn(dm, table, [&](const Ziel& z) {
        return schreibeGelesen(z.c, z.t, z.keyCol(), rec, gelesen, vomProgramm, [&](Record& voll, qint64 key) {
            // the stamp derives its columns from the whole row, as a post of every field would
            const StampContext s{dm, z.t, PostMode::Edit, z.shape, voll};
            if (!z.st.stampEdits) return;
            applyStandard(z.st, s);
            if (z.st.everyPost) z.st.everyPost(s);
            if (z.st.withNumber) z.st.withNumber(s, int(key));
        });
    });
}

QStringList geaenderteFelder(const QString& table, const Record& rec, const GelesenerSatz& gelesen) {
    const db::TableDef* def = schemaVon(table);
    QStringList out;
    for (const QString& f : rec.fields()) {
        if (f.compare(QLatin1String("LfdNr"), Qt::CaseInsensitive) == 0 || vomProgramm(f, {})) continue;
        if (gelesen.leer() || !gelesen.werte.has(f) || !gleicherWert(spalteVon(def, f), rec.value(f), gelesen.werte.value(f))) out << f;
    }
    return out;
}

WriteResult updateGelesen(db::Connection& c, const QString& table, const Record& rec, GelesenerSatz& gelesen, const QStringList& vomProgramm) {
    const QString t = db::Resolver(c).table(table);
    if (gelesen.leer()) return updateRecord(c, t, rec, QStringLiteral("LfdNr")) == 0 ? failed(kRowGone) : saved(rec.toInt(QStringLiteral("LfdNr")));
    return schreibeGelesen(c, t, QStringLiteral("LfdNr"), rec, gelesen, vomProgramm, {});
}

QVariant wieGelesen(const GelesenerSatz& g, const QString& feld, const QVariant& neu,
                    const std::function<bool(const QVariant& gelesen)>& zeigtSo) {
    if (!g.werte.has(feld)) return neu;
    const QVariant alt = g.werte.value(feld);
    return zeigtSo(alt) ? alt : neu;
}

QString ohneRand(const QString& s) { return s.trimmed(); }
QString ohneRandGross(const QString& s) { return db::Dialect::gross(s.trimmed()); }

QVariant tagWieGelesen(const GelesenerSatz& g, const QString& feld, const QDate& tag, bool mitZeit) {
    const QVariant neu = !tag.isValid() ? QVariant(QMetaType(mitZeit ? QMetaType::QDateTime : QMetaType::QDate))
                         : mitZeit      ? QVariant(QDateTime(tag, QTime(0, 0)))
                                        : QVariant(tag);
    return wieGelesen(g, feld, neu, [&](const QVariant& alt) {
        // a stand-in for no day shows as an empty field, as no day does
        const QDate gelesen = leerOderLeertext(alt) ? QDate() : alsZeit(alt).date();
        return zeigtKeinenTag(gelesen) ? !tag.isValid() : gelesen == tag;
    });
}

QVariant hakenWieGelesen(const GelesenerSatz& g, const QString& feld, bool an, int angehakt) {
    return wieGelesen(g, feld, an ? angehakt : 0, [&](const QVariant& alt) { return (zahlForm(alt) == QString::number(angehakt)) == an; });
}

int updateRows(TDataModule01& dm, const QString& table, Record set, const db::Conditions& where, bool stamp) {
    if (where.isEmpty()) throw db::DbError(QStringLiteral("Änderung ohne Bedingung: ") + table);
    db::Connection& c = dm.db();
    const QString t = db::Resolver(c).table(table);
    if (stamp && rowStampFor(t).changed) {
        const TableShape shape = tableShape(c, t);
        if (shape.has(QStringLiteral("AendDat")) && !set.has(QStringLiteral("AendDat")))
            set.set(QStringLiteral("AendDat"), QDateTime::currentDateTime());
        if (shape.has(QStringLiteral("AendKenn")) && !set.has(QStringLiteral("AendKenn"))) set.set(QStringLiteral("AendKenn"), dm.GlNKz);
    }
    return updateWhere(c, t, set, where.where(), where.binds());
}

WriteResult postRows(TDataModule01& dm, const QString& table, QList<Record>& recs, const std::function<void(qsizetype)>& vorZeile) {
    if (recs.isEmpty()) return saved(0);
    return schreibeIn(dm, table, [&](const Ziel& z) {
        db::Transaction tx(z.c);
        qint64 first = 0;
        if (!z.shape.identity.isEmpty() || !z.st.number) {
            for (qsizetype i = 0; i < recs.size(); ++i) {
                if (vorZeile) vorZeile(i);
                const WriteResult w = postRow(dm, z.t, recs[i], PostMode::Insert);
                if (!w.ok()) return w;
                if (!first) first = w.key;
            }
        } else {
            // the rows are written together and stamped in place (a copy of each cost as much as its
            // stamp): one time, in the form it is stored in, for all of them
            const QVariant now = db::Connection::storable(QDateTime::currentDateTime());
            first = withNextLfdNr(z.c, z.t, [&](int next) {
                for (qsizetype i = 0; i < recs.size(); ++i) {
                    if (vorZeile) vorZeile(i);
                    const StampContext s{dm, z.t, PostMode::Insert, z.shape, recs[i]};
                    applyStandard(z.st, s, now);
                    if (z.st.everyPost) z.st.everyPost(s);
                    recs[i].set(QStringLiteral("LfdNr"), next + int(i));
                    if (z.st.withNumber) z.st.withNumber(s, next + int(i));
                }
                insertRecords(z.c, z.t, recs);
            }, int(recs.size()));
        }
        tx.commit();
        return saved(first);
    });
}

int softDelete(TDataModule01& dm, const QString& table, int lfdNr, const QDateTime& when) {
    const TableBehaviour t = tableBehaviour(table);
    const db::ColumnDef* kenn = t.def.column(QStringLiteral("LoeKenn"));
    if (!kenn || !t.def.column(QStringLiteral("LoeDat")))
        throw db::DbError(QStringLiteral("Tabelle ohne Löschkennzeichen: ") + table);
    db::Connection& c = dm.db();
    return c.execute(QStringLiteral("UPDATE ") + db::Resolver(c).table(table) + QStringLiteral(" SET LoeDat=?, LoeKenn=? WHERE LfdNr=?"),
                     {when, dm.GlNKz.left(kenn->length), lfdNr});
}

WriteResult deleteRow(TDataModule01& dm, const QString& table, qint64 key) {
    try {
        db::Connection& c = dm.db();
        const QString t = db::Resolver(c).table(table);
        const QString keyCol = keyColumn(c, t);
        QString picture;
        {
            db::Transaction tx(c);
            if (isPictureTable(t)) {
                // the row locked as its picture is read: the file removed is the one the deleted row named,
                // not one another workstation replaced meanwhile
                picture = c.scalar(QStringLiteral("SELECT Bild_Name FROM %1 WHERE %2=?").arg(t, keyCol) + c.dialect().forUpdate(), {key})
                              .toString();
                core::halt("zeile.bildGelesen");
            }
            if (c.execute(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(t, keyCol), {key}) == 0) return failed(kRowGone);
            tx.commit();
        }
        // The file goes only once the row is gone for good, so a failed delete loses no picture.
        if (!picture.isEmpty()) removePicture(dm, picture);
        return saved(key);
    } catch (const db::DbError& e) {
        return WriteResult::failed(e);
    }
}

QString keyColumn(db::Connection& c, const QString& table) {
    const QString id = tableShape(c, db::Resolver(c).table(table)).identity;
    return id.isEmpty() ? QStringLiteral("LfdNr") : id;
}

void TableDataset::open(TDataModule01& dm) {
    db::Connection& c = dm.db();
    const QString t = db::Resolver(c).table(table_);
    columns_ = c.columns(t);
    if (columns_.isEmpty()) throw db::DbError(QStringLiteral("Tabelle nicht vorhanden: ") + table_);
    key_ = keyColumn(c, t);
    open_ = true;
}

db::Rows TableDataset::fetch(TDataModule01& dm, int offset, int limit) const {
    db::Connection& c = dm.db();
    const QString t = db::Resolver(c).table(table_);
    return c.select(QStringLiteral("SELECT * FROM %1 ORDER BY %2 LIMIT ? OFFSET ?").arg(t, key_), {limit, offset});
}

int OpenDatei(TDataModule01& dm, TableDataset& datei) {
    if (!Check_Tab_Exisitenz(dm, datei.tableName())) return 9;
    if (!datei.isOpen()) datei.open(dm);
    return 0;
}

bool Check_Tab_Exisitenz(TDataModule01& dm, const QString& ueb_tabname) {
    if (!dm.connection || !db::Resolver::isKnownTable(ueb_tabname)) return false;
    try {
        return dm.db().tableExists(ueb_tabname);
    } catch (...) {
        return false;
    }
}

bool TransaktionsStart(TDataModule01& dm) {
    try {
        db::Connection& c = dm.db();
        while (c.inTransaction()) c.rollback();
        c.begin();
        return true;
    } catch (const db::DbError&) {
        platform::MessageService::error(QStringLiteral("Fehler bei Datenbank-Transaktionsstart!!"));
        return false;
    }
}

bool TransaktionOk(TDataModule01& dm) {
    try {
        dm.db().commit();
        return true;
    } catch (const db::DbError&) {
        platform::MessageService::error(QStringLiteral("Fehler beim Datenbank-Commit!!"));
        return false;
    }
}

bool TransaktionCancel(TDataModule01& dm) {
    try {
        db::Connection& c = dm.db();
        while (c.inTransaction()) c.rollback();
        return true;
    } catch (const db::DbError&) {
        platform::MessageService::error(QStringLiteral("Fehler beim Datenbank-Rollback!!"));
        return false;
    }
}

WriteResult postMitKopien(TDataModule01& dm, const QString& table, Record& rec, bool neu, GelesenerSatz gelesen) {
    return guardWrite([&] {
        db::Transaction tx(dm.db());
        kopienUebernehmen(dm, table, rec);
        const WriteResult w = neu ? postRow(dm, table, rec, PostMode::Insert) : postEdit(dm, table, rec, gelesen);
        if (w.ok()) tx.commit();
        return w;
    });
}

} // namespace core
