/*
 * Decides which columns a row is given by the program when it is written, table by table.
 * buildStamps maps each table name to a RowStamp: flags for the common columns, an everyPost hook
 * for values derived from the row, and a withNumber hook for values that need the new running
 * number. The hooks also read program state from the data module, such as GlGruppe or GlLfdNr001,
 * so that state must be set before a row is stamped. stampNewRow is the narrower path for direct
 * inserts, which fills only missing creation and staff columns. tableShape tells what columns a
 * table really has and which one the database numbers.
 */
#include "core/RowStamp.h"

#include "core/DataModule.h"
#include "core/Feldlaenge.h"
#include "core/RunningNumbers.h"
#include "core/Vako_Tables.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

#include <QHash>

namespace core {

namespace {
// Column names are collected in lower case for lookups, while `identity` keeps the database's own
// spelling. A table the database does not know yields no rows on either engine and so an empty
// shape.
TableShape readTableShape(db::Connection& c, const QString& table) {
    TableShape s;
    if (c.engine() == db::Engine::SQLite) {
        const db::Rows rows = c.select(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
        int pkCount = 0;
        QString pkInteger;
        for (const db::Row& r : rows) {
            s.columns.insert(r.str(QStringLiteral("name")).toLower());
            // SQLite reports `pk` as the column's place within the primary key, counted from 1,
            // and 0 for other columns. A key of two columns thus ends with pkCount 2 and no
            // identity, even if one of them is an INTEGER.
            if (r.toInt(QStringLiteral("pk")) > 0) {
                ++pkCount;
                if (r.str(QStringLiteral("type")).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                    pkInteger = r.str(QStringLiteral("name"));
            }
        }
        // Only a lone INTEGER PRIMARY KEY is SQLite's own row number.
        if (pkCount == 1) s.identity = pkInteger;
        return s;
    }
    // The catalog itself, not information_schema: posts run often, and to_regclass finds the table
    // exactly as the statements will (search_path, "schema.table").
    const db::Rows rows = c.select(QStringLiteral(
        "SELECT a.attname AS name, a.attidentity AS ident, pg_get_expr(d.adbin, d.adrelid) AS def "
        "FROM pg_attribute a LEFT JOIN pg_attrdef d ON d.adrelid=a.attrelid AND d.adnum=a.attnum "
        "WHERE a.attrelid=to_regclass(?) AND a.attnum>0 AND NOT a.attisdropped"), {table});
    for (const db::Row& r : rows) {
        const QString name = r.str(QStringLiteral("name"));
        s.columns.insert(name.toLower());
        const QString ident = r.str(QStringLiteral("ident"));   // 'a' always, 'd' by default
        // Identity columns show in attidentity; serial columns do not, and are recognised by their
        // default, which draws from a sequence with nextval.
        if (ident == QLatin1String("a") || ident == QLatin1String("d") || r.str(QStringLiteral("def")).startsWith(QLatin1String("nextval(")))
            s.identity = name;
    }
    return s;
}
} // namespace

// Every post asks for its table's shape; the connection keeps it until the schema may have changed.
TableShape tableShape(db::Connection& c, const QString& table) {
    // The memo is shared with other uses of the connection, hence the prefix. The name is used as
    // written, so "VAKO010" and "public.VAKO010" are read and kept separately.
    const QString key = QStringLiteral("shape:") + table;
    QHash<QString, QVariant>& memo = c.schemaMemo();
    const auto it = memo.constFind(key);
    if (it != memo.constEnd()) return it->value<TableShape>();
    TableShape s = readTableShape(c, table);
    // An empty shape is not remembered, so a table created later is found by the next call.
    if (!s.columns.isEmpty()) memo.insert(key, QVariant::fromValue(s));
    return s;
}

namespace {
const QString kTreeTitle = QStringLiteral("TreeTitle");

// Tree titles are 32 characters wide in every table that derives them, except the articles.
// A title cut to its column, characters counted as the column counts them.
QString title(const QString& s, int width = 32) { return ersteZeichen(s, width); }

QString dateText(const Record& r, const QString& field) { return platform::dateText(r.date(field)); }

void titleFromSuchName(const StampContext& s) { s.put(kTreeTitle, title(s.rec.str(QStringLiteral("SuchName")))); }

// The user's own staff row: his short sign is his personnel number, which the staff window lets differ from
// the row's number, so the short sign would name another staff member or none.

void customer(const StampContext& s) { s.put(QStringLiteral("LfdNr_VAKO001"), s.dm.GlLfdNr001); }

// Insert: a new row hangs under GlGruppe, or is its own group.
void groupOnInsert(const StampContext& s, int lfdNr) {
    if (s.mode == PostMode::Insert) s.put(QStringLiteral("Gruppe"), s.dm.GlGruppe >= 1 ? s.dm.GlGruppe : lfdNr);
}

// On insert a filled BildNr only signals that there is a picture; its text is replaced by a name
// made from the row's number, 42 giving "O_42.jpg". An empty BildNr stays empty, and edits keep
// what is stored.
void pictureName(const StampContext& s, int lfdNr) {
    if (s.mode == PostMode::Insert && !s.rec.isEmpty(QStringLiteral("BildNr")))
        s.put(QStringLiteral("BildNr"), QStringLiteral("O_%1.jpg").arg(lfdNr));
}

// With customer 12, group 4 and object number 7, kind 0 gives "SP-7", kind 2 "SP-4-7" and kind 3
// "SP-12.4-7". Other kinds give an empty ident.
QString objectIdent(const TDataModule01& dm, int objektArt, int oLfdNr) {
    switch (objektArt) {
    case 0: case 1: case 99: return QStringLiteral("SP-%1").arg(oLfdNr);
    case 2: return QStringLiteral("SP-%1-%2").arg(dm.GloGruppe).arg(oLfdNr);
    case 3: return QStringLiteral("SP-%1.%2-%3").arg(dm.GlLfdNr001).arg(dm.GloGruppe).arg(oLfdNr);
    default: return {};
    }
}

RowStamp objects() {
    RowStamp r;
    // toInt gives 0 for a missing, empty or unreadable customer number, so all of these count as
    // none named.
    r.everyPost = [](const StampContext& s) {
        // An edited row keeps its customer; a new row keeps one its writer names.
        if (s.mode == PostMode::Insert && s.rec.toInt(QStringLiteral("LfdNr_VAKO001")) == 0)
            s.put(QStringLiteral("LfdNr_VAKO001"), s.dm.GlMandSys == 1 ? s.dm.GlLfdNr001 : 0);
        s.put(kTreeTitle, title(s.rec.str(QStringLiteral("ObjektBezeichnung"))));
        s.put(QStringLiteral("TreeImageIndex"), s.rec.value(QStringLiteral("ObjektArt")));
        if (s.mode == PostMode::Insert) {
            // These are first values: for a place written without a group, withNumber replaces
            // both once the numbers are known.
            s.put(QStringLiteral("Gruppe"), s.dm.GlGruppe);
            s.put(QStringLiteral("oGruppe"), s.dm.GloGruppe);
        }
        // Applies to edits too, so clearing the class and saving brings back "1".
        if (s.rec.isEmpty(QStringLiteral("LfdNr_Objektklasse"))) s.put(QStringLiteral("LfdNr_Objektklasse"), QStringLiteral("1"));
    };
    // Read inside the numbering attempt, so the object number is as safe as the running number.
    r.withNumber = [](const StampContext& s, int lfdNr) {
        // Object number, own group and ident are fixed at insert; an edit must not draw a new
        // object number.
        if (s.mode != PostMode::Insert) return;
        const int o = GetMaxORecNr(s.dm, s.table);
        s.put(QStringLiteral("OLfdNr"), o);
        bool known = false;
        // `known` separates a real kind 0 from a missing one, as toInt returns 0 for both. Without
        // it a row lacking ObjektArt would be treated as a place and become its own group.
        const int art = s.rec.toInt(QStringLiteral("ObjektArt"), &known);
        // A place written without a group is its own group, with the numbers it gets here.
        if (known && (art < 2 || art == 99) && s.dm.GlGruppe < 1) {
            // With running number 42 and object number 7, a place without a group gets Gruppe 42
            // and oGruppe 7.
            s.put(QStringLiteral("Gruppe"), lfdNr);
            s.put(QStringLiteral("oGruppe"), o);
        }
        if (s.rec.str(QStringLiteral("ObjektIdNr")).trimmed().isEmpty())   // a typed ident stays
            s.put(QStringLiteral("ObjektIdNr"), known ? objectIdent(s.dm, art, o) : QString());
    };
    return r;
}

// The flags keep the defaults of RowStamp; callers that need less clear single flags on the
// returned copy. A hook left out is an empty std::function, so it must be tested before it is
// called.
RowStamp standard(std::function<void(const StampContext&)> everyPost = {},
                  std::function<void(const StampContext&, int)> withNumber = {}) {
    RowStamp r;
    r.everyPost = std::move(everyPost);
    r.withNumber = std::move(withNumber);
    return r;
}

// The base for tables that want no common columns; r065 and r066 start here and switch single
// flags back on.
RowStamp none() {
    RowStamp r;
    r.mandant = r.apz = r.number = r.created = r.changed = false;
    return r;
}

// Keys must be in upper case, because declaredStamp folds the name it looks up to upper case.
// Inserting a name twice would replace the earlier stamp without notice.
QHash<QString, RowStamp> buildStamps() {
    QHash<QString, RowStamp> h;
    for (const char* t : {"VAKO013", "VAKO014", "VAKO015", "VAKO016", "VAKO017", "VAKO019", "VAKO028", "VAKO031",
                          "VAKO050", "VAKO061", "VAKO081"})
        h.insert(QString::fromLatin1(t), standard());
    for (const char* t : {"VAKO005", "VAKO006"}) h.insert(QString::fromLatin1(t), standard(titleFromSuchName));

    h.insert(QStringLiteral("VAKO001"), standard(titleFromSuchName, [](const StampContext& s, int lfdNr) {
        // KdNr defaults to the running number, 42 giving "42", which is why this sits in
        // withNumber; a number already entered stays.
        if (s.rec.isEmpty(QStringLiteral("KdNr"))) s.put(QStringLiteral("KdNr"), QString::number(lfdNr));
    }));
    h.insert(QStringLiteral("VAKO002"), standard([](const StampContext& s) {
        titleFromSuchName(s);
        if (s.mode == PostMode::Insert) s.put(QStringLiteral("LfdNr_VAKO001"), s.dm.GlSchluessel);
    }));
    // An edit whose record lacks the customer field leaves the title alone, since toInt would
    // return 0 and the row would be titled "0".
    h.insert(QStringLiteral("VAKO003"), standard([](const StampContext& s) {
        // titled with a customer's number: a saved row with its own, whichever customer is active
        if (s.mode == PostMode::Insert) {
            s.put(kTreeTitle, QString::number(s.dm.GlLfdNr001));
            s.put(QStringLiteral("LfdNr_VAKO001"), s.dm.GlSchluessel);
        } else if (s.rec.has(QStringLiteral("LfdNr_VAKO001"))) {
            s.put(kTreeTitle, QString::number(s.rec.toInt(QStringLiteral("LfdNr_VAKO001"))));
        }
    }));

    RowStamp r009 = standard();
    r009.apz = r009.number = false;
    h.insert(QStringLiteral("VAKO009"), r009);

    h.insert(QStringLiteral("VAKO010"), objects());
    RowStamp copies = objects();   // copies of object rows for an order
    // Both hooks of objects() are replaced, not extended, so customer, group and ident stay as the
    // copied row brings them. Only the title and, on insert, the object number are set anew.
    copies.everyPost = [](const StampContext& s) { s.put(kTreeTitle, title(s.rec.str(QStringLiteral("ObjektBezeichnung")))); };
    copies.withNumber = [](const StampContext& s, int) {
        if (s.mode == PostMode::Insert) s.put(QStringLiteral("OLfdNr"), GetMaxORecNr(s.dm, s.table));
    };
    h.insert(QStringLiteral("A_VAKO010"), copies);

    h.insert(QStringLiteral("VAKO011"), standard([](const StampContext& s) {
        // The date is read through Record::date and formatted once, so the title and TreeSort2
        // hold the same text whichever form DokDat arrived in.
        const QString dok = dateText(s.rec, QStringLiteral("DokDat"));
        s.put(kTreeTitle, dok);
        s.put(QStringLiteral("TreeSort1"), s.rec.str(QStringLiteral("LfdNr_VAKO001")));
        s.put(QStringLiteral("TreeSort2"), dok);
    }));

    RowStamp r012 = standard([](const StampContext& s) {
        if (s.mode == PostMode::Insert) s.put(QStringLiteral("LfdNr"), s.dm.GlLfdNrAnlage);   // the place's number
    });
    // LfdNr is already given by the hook above, so no running number may be drawn for it.
    r012.number = false;
    h.insert(QStringLiteral("VAKO012"), r012);

    // This title comes from program state and not from the row, so GlNameEbene1 must belong to the
    // row being saved.
    h.insert(QStringLiteral("VAKO018"), standard([](const StampContext& s) { s.put(kTreeTitle, title(s.dm.GlNameEbene1)); }));

    for (const char* t : {"VAKO020", "VAKO040", "VAKO041", "VAKO091"}) {
        // Set on edits as well, so saving a row assigns it to the current user's staff row. The
        // staffRow flag covers direct inserts, where stampNewRow fills the same column only if it
        // is missing.
        RowStamp r = standard([](const StampContext& s) { s.put(QStringLiteral("LfdNr_VAKO005"), s.dm.GlLfdNr005); });
        r.needsNumericUser = r.staffRow = true;
        h.insert(QString::fromLatin1(t), r);
    }

    RowStamp r022 = standard();
    r022.mandant = false;
    h.insert(QStringLiteral("VAKO022"), r022);

    RowStamp insertOnly = standard();   // log-in rows and company parameters
    insertOnly.stampEdits = false;
    h.insert(QStringLiteral("VAKO029"), insertOnly);
    h.insert(QStringLiteral("VAKO999"), insertOnly);

    h.insert(QStringLiteral("VAKO030"), standard({}, [](const StampContext& s, int lfdNr) {
        groupOnInsert(s, lfdNr);
        pictureName(s, lfdNr);
    }));

    RowStamp r046 = standard([](const StampContext& s) {
        // the article window gives its own title, the short text
        if (s.rec.isEmpty(kTreeTitle))
            s.put(kTreeTitle, title(s.rec.str(QStringLiteral("ArtNr")) + QLatin1Char(' ') + s.rec.str(QStringLiteral("Text")), 110));
    });
    r046.mandant = r046.number = false;
    h.insert(QStringLiteral("VAKO046"), r046);

    // An edit moves the row to GlGruppe when one is set, and 0 leaves the stored group alone.
    // Inserts are left to groupOnInsert, which may need the row's own number as its group.
    auto groupOnEdit = [](const StampContext& s) {
        if (s.mode == PostMode::Edit && s.dm.GlGruppe > 0) s.put(QStringLiteral("Gruppe"), s.dm.GlGruppe);
    };
    h.insert(QStringLiteral("VAKO051"), standard(groupOnEdit, groupOnInsert));
    RowStamp r052 = standard(groupOnEdit, groupOnInsert);
    r052.number = false;
    h.insert(QStringLiteral("VAKO052"), r052);

    h.insert(QStringLiteral("VAKO058"), standard(
        [](const StampContext& s) {
            const QString bez = s.rec.str(QStringLiteral("Bezeichnung"));
            // Rows with SA "FI", in any case and with blanks around it, are titled with
            // Bezeichnung alone. Others get the short form in front: "AB" and "Wartung" give "AB
            // Wartung".
            const bool fi = s.rec.str(QStringLiteral("SA")).trimmed().compare(QLatin1String("FI"), Qt::CaseInsensitive) == 0;
            s.put(kTreeTitle, title(fi ? bez : s.rec.str(QStringLiteral("Abk")) + QLatin1Char(' ') + bez));
        },
        [](const StampContext& s, int lfdNr) {
            // Here the group comes from the record itself and not from GlGruppe as in
            // groupOnInsert. A missing or unreadable group reads as 0, and the row then becomes
            // its own group.
            if (s.mode == PostMode::Insert && s.rec.toInt(QStringLiteral("Gruppe")) < 1) s.put(QStringLiteral("Gruppe"), lfdNr);
        }));

    h.insert(QStringLiteral("VAKO060"), standard([](const StampContext& s) {
        s.put(kTreeTitle, title(dateText(s.rec, QStringLiteral("LDat")) + QLatin1Char(' ') + s.rec.str(QStringLiteral("ArtNr"))));
    }));

    RowStamp r062 = standard([](const StampContext& s) {
        if (s.mode == PostMode::Insert) customer(s);
    });
    r062.mandant = r062.number = false;
    h.insert(QStringLiteral("VAKO062"), r062);

    // The customer is set on every post, unlike VAKO062 above, where only an insert sets it.
    // GlLfdNr001 must therefore be the row's customer when an edit is saved.
    for (const char* t : {"VAKO063", "VAKO064", "VAKO110"}) h.insert(QString::fromLatin1(t), standard(customer));

    RowStamp r065 = none();   // the booking journal keeps its booking time instead of ErstDat
    r065.changed = true;
    r065.everyPost = [](const StampContext& s) {
        // An edit returns here, so the booking time and the sign of whoever booked stay as first
        // written.
        if (s.mode != PostMode::Insert) return;
        s.put(QStringLiteral("BuchDat"), QDateTime::currentDateTime());
        s.put(QStringLiteral("ErstKenn"), s.dm.GlNKz);
    };
    h.insert(QStringLiteral("VAKO065"), r065);

    RowStamp r066 = none();
    r066.created = r066.changed = true;
    h.insert(QStringLiteral("VAKO066"), r066);

    RowStamp r092 = standard();
    r092.apz = false;
    h.insert(QStringLiteral("VAKO092"), r092);

    h.insert(QStringLiteral("VAKO130"), standard({}, pictureName));
    h.insert(QStringLiteral("VAKO140"), standard([](const StampContext& s) {
        // The title is taken over once, at insert. Renaming the parent row later does not reach
        // rows already stored through this hook.
        if (s.mode != PostMode::Insert || s.rec.isEmpty(QStringLiteral("LfdNr_VAKO130"))) return;
        db::Connection& c = s.dm.db();
        const auto parent = c.first(QStringLiteral("SELECT LfdNr, TreeTitle FROM ") + db::Resolver(c).table(QStringLiteral("VAKO130")) +
                                        QStringLiteral(" WHERE LfdNr=?"),
                                    {s.rec.toInt(QStringLiteral("LfdNr_VAKO130"))});
        // If no parent row is found, the title the record brought is left in place.
        if (parent) s.put(kTreeTitle, parent->str(kTreeTitle));
    }));

    // No handler stamps these rows: they are written as the caller fills them.
    for (const char* t : {"VAKO007", "VAKO021", "VAKO027", "VAKO032", "VAKO033", "VAKO034", "VAKO037", "VAKO042",
                          "VAKO057", "VAKOTEST", "MSJYMI45A2", "NUMBER_BLOCK", "NUMBER_KEPT", "NUMBER_FREED"})
        h.insert(QString::fromLatin1(t), none());
    return h;
}
} // namespace

// Expects the bare table name without a schema and returns null for a table that has no entry. The
// map is built on the first call and never changed afterwards, so the returned pointers stay valid
// while the program runs.
const RowStamp* declaredStamp(const QString& base) {
    static const QHash<QString, RowStamp> stamps = buildStamps();
    const auto it = stamps.constFind(base.toUpper());
    return it == stamps.constEnd() ? nullptr : &*it;
}

const RowStamp& rowStampFor(const QString& table) { return tableBehaviour(table).stamp; }

// Returns true only if it changed `rec`, which is how insertRecord and insertRecords know whether
// their copy is needed. Values already present are kept, so calling it on a stamped row does
// nothing.
bool stampNewRow(const db::Connection& c, const QString& table, Record& rec) {
    // The cast is unchecked: a connection's owner must be a TDataModule01 or null. Without an
    // owner there is no user to stamp with, and the row goes out as given.
    const auto* dm = static_cast<const TDataModule01*>(c.owner());
    if (!dm) return false;
    // The name may carry a schema: "public.VAKO010" is looked up as "VAKO010".
    const db::TableDef* def = vakoTable(table.section(QLatin1Char('.'), -1));
    const RowStamp* st = def ? declaredStamp(def->name) : nullptr;
    if (!st) return false;
    bool geaendert = false;
    // Fills one column if the schema has it and the row holds no value or null there. For a
    // Varchar of length 3, the text "ABCD" is stored as "ABC", so a long sign does not make the
    // insert fail the width check.
    const auto fehlt = [&](const char* feld, const QVariant& wert) {
        const QString f = QString::fromLatin1(feld);
        const QVariant v = rec.value(f);
        const db::ColumnDef* spalte = def->column(f);
        if (!spalte || (v.isValid() && !v.isNull())) return;
        // a short sign wider than the column is cut, as the deletion mark cuts it
        rec.set(f, wert.typeId() == QMetaType::QString && spalte->type == db::ColumnType::Varchar && spalte->length > 0
                       ? QVariant(wert.toString().left(spalte->length))
                       : wert);
        geaendert = true;
    };
    // Tables whose stamp has `created` off, such as the journal VAKO065, get neither column here.
    if (st->created) {
        fehlt("ErstDat", QDateTime::currentDateTime());
        fehlt("ErstKenn", dm->GlNKz);
    }
    if (st->staffRow) fehlt("LfdNr_VAKO005", dm->GlLfdNr005);
    return geaendert;
}

} // namespace core
