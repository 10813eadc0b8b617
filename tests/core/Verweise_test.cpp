/*
 * Tests the registry of links between tables and what relies on it. One group compares the
 * registry with the schema: where a column points, and whether a column that sounds like a link
 * has been decided on. The database tests then write, change and delete rows, and expect writes
 * naming an absent row to be refused, regleVerweise to demand a rule for the linking tables, and
 * OrphanCheck to report newly dangling links. Where a test needs dangling rows, it holds a
 * VerweiseUngeprueft object, which suspends the write check for as long as it lives.
 */
#include "core/Verweise.h"

#include "core/DataModule.h"
#include "core/Feldlaenge.h"
#include "core/PostRows.h"
#include "core/Record.h"
#include "core/SchreibPruefung.h"
#include "core/Vako_Tables.h"
#include "db/Connection.h"
#include "support/OrphanCheck.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>
#include <optional>

#include <QRegularExpression>

namespace {

// Collects the targets of one column in registry order; an empty list means the column is no link.
// The table name must match exactly, the column name in any case.
QStringList ziele(const QString& tabelle, const QString& spalte) {
    QStringList out;
    for (const core::Verweis& v : core::verweise())
        if (v.tabelle == tabelle && v.spalte.compare(spalte, Qt::CaseInsensitive) == 0) out << v.ziel;
    return out;
}

} // namespace

// The links come from the column names of the schema; numbers that name no table are no links.
TEST(Verweise, ColumnNamesSayWhereALinkPoints) {
    struct Fall {
        const char *tabelle, *spalte;
        QStringList ziel;
    };
    // The lists are compared with their order. Mostly the table name inside the column name gives
    // the target, with a suffix such as _A or _alt ignored, while A_ in front leads to the A_
    // table. Names without a table, such as ObjektKlassenId or ANAG_LfdNr, have targets too.
    // LfdNr_VAKO030 in VAKO091 has two, and LfdNr_Objektklasse has none.
    const Fall faelle[] = {
        {"VAKO017", "LfdNr_VAKO010", {"VAKO010"}},         {"VAKO011", "LfdNr_VAKO010_A", {"VAKO010"}},
        {"VAKO011", "LfdNr_A_VAKO010", {"A_VAKO010"}},     {"VAKO040", "LfdNr_VAKO001_A", {"VAKO001"}},
        {"VAKO019", "Gruppe_VAKO010_alt", {"VAKO010"}},    {"VAKO002", "LfdNr_Vako001", {"VAKO001"}},
        {"VAKO010", "Gruppe", {"VAKO010"}},                {"VAKO010", "ObjektKlassenId", {"VAKO033"}},
        {"VAKO010", "LfdNr_Hersteller", {"VAKO001"}},      {"VAKO010", "LfdNr_Objektklasse", {}},
        {"VAKO061", "ANAG_LfdNr", {"VAKO001"}},            {"VAKO061", "Ausf_LfdNr", {"VAKO005"}},
        {"VAKO051", "LfdNr_VAKO061", {"VAKO061"}},         {"VAKO091", "LfdNr_VAKO030", {"VAKO030", "VAKO058"}},
    };
    for (const Fall& f : faelle) EXPECT_EQ(ziele(f.tabelle, f.spalte), f.ziel) << f.tabelle << "." << f.spalte;
}

// Adds nothing to the database fixture; it gives these tests a suite name of their own.
class VerweiseDb : public testsupport::VakoDbTest {};

TEST_F(VerweiseDb, EveryLinkNeedsARuleAndABlockingOneChangesNothing) {
    core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 1}, {"ObjektArt", 1}});
    core::insertRecord(conn(), "VAKO017", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 1}});
    // The map has a rule for VAKO017 alone. Other tables link to VAKO010 as well, so the call
    // throws, although none of them holds a row naming object 1.
    EXPECT_THROW(core::regleVerweise(dm(), "VAKO010", 1, {{"VAKO017", core::Folge::Mitloeschen}}), db::DbError);

    core::Folgen folgen;
    // Rules are keyed by the table name in upper case. Every linking table first gets Loesen, then
    // the insert for VAKO017 replaces its rule with Sperrt.
    for (const core::Verweis& v : core::verweiseAuf("VAKO010")) folgen.insert(v.tabelle.toUpper(), core::Folge::Loesen);
    folgen.insert("VAKO017", core::Folge::Sperrt);
    // A blocking link is returned as table and column; an empty string means nothing stood in the
    // way.
    EXPECT_EQ(core::regleVerweise(dm(), "VAKO010", 1, folgen), "VAKO017.LfdNr_VAKO010");
    // Still 1: the link was not cleared when the call reported the block.
    EXPECT_EQ(conn().scalar("SELECT LfdNr_VAKO010 FROM VAKO017").toInt(), 1);
    EXPECT_EQ(core::regleVerweise(dm(), "VAKO010", 2, folgen), "") << "nothing names row 2";
}

TEST_F(VerweiseDb, TheOrphanCheckReportsOnlyWhatDanglesSinceItWasMade) {
    core::insertRecord(conn(), "VAKO001", core::Record{{"LfdNr", 9}});
    core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 1}, {"ObjektArt", 1}});
    core::insertRecord(conn(), "VAKO017", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 1}, {"LfdNr_VAKO001", 9}});
    // A link held as text: SA_1 names object 1 because SA_2 carries the marker Hinweis_Befund.
    core::insertRecord(conn(), "VAKO014", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"SA_1", "1"}, {"SA_2", "Hinweis_Befund"}});
    core::insertRecord(conn(), "VAKO011", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO001", 9}});
    const core::VerweiseUngeprueft alteDaten;   // links left dangling, as older versions did
    // Leaves the links of VAKO017 and VAKO011 to customer 9 dangling before the check is made, so
    // they belong to its starting state.
    conn().execute("DELETE FROM VAKO001");
    const testsupport::OrphanCheck waisen(conn());   // the customer 9 gone before it was made is not news
    EXPECT_EQ(waisen.newOrphans(), QStringList());
    conn().execute("DELETE FROM VAKO010");
    // Two links to object 1 are new. The links to customer 9 still dangle but stay out of the
    // report, even for the VAKO017 row that appears in it with its other column.
    EXPECT_EQ(waisen.newOrphans(), (QStringList{"VAKO014.SA_1=1 (1 rows)", "VAKO017.LfdNr_VAKO010=1 (1 rows)"}));
}

// Record-card entries of a material class and of the object catalogue's class with the same number: each
// dangles only when its own catalogue's row is gone.
TEST_F(VerweiseDb, TheOrphanCheckTellsTheCataloguesApartByTheMarker) {
    // Both catalogues get a row 7, so the number alone can't tell which one an entry means.
    core::insertRecord(conn(), "VAKO030", core::Record{{"Mandant", 1}, {"LfdNr", 7}, {"Gruppe", 7}});
    core::insertRecord(conn(), "VAKO058", core::Record{{"LfdNr", 7}, {"Gruppe", 7}, {"SA", "M"}, {"Abk", "MATERIAL"}});
    // The marker is written in small letters while the catalogue row has MATERIAL: the match must
    // ignore case. Entry 2 has no marker and so belongs to VAKO030.
    core::insertRecord(conn(), "VAKO011", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO030", 7}, {"Zuordnung1", "material"}});
    core::insertRecord(conn(), "VAKO011", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO030", 7}});
    const core::VerweiseUngeprueft alteDaten;   // links left dangling, as older versions did
    {
        const testsupport::OrphanCheck waisen(conn());
        conn().execute("DELETE FROM VAKO058");
        // Two entries carry the number 7, so the count of 1 is what shows that just the marked one
        // was reported. The second half expects the same text for the other entry.
        EXPECT_EQ(waisen.newOrphans(), QStringList{"VAKO011.LfdNr_VAKO030=7 (1 rows)"}) << "the material entry";
    }
    // Puts the material row back, so entry 1 resolves again before the next check takes its
    // starting state. Otherwise it would count as already dangling there.
    core::insertRecord(conn(), "VAKO058", core::Record{{"LfdNr", 7}, {"Gruppe", 7}, {"SA", "M"}, {"Abk", "MATERIAL"}});
    const testsupport::OrphanCheck waisen(conn());
    conn().execute("DELETE FROM VAKO030");
    EXPECT_EQ(waisen.newOrphans(), QStringList{"VAKO011.LfdNr_VAKO030=7 (1 rows)"}) << "the object catalogue's entry";
}

namespace {
// Integer columns whose name sounds like a link but that name no row of another table by its LfdNr.
// "*" stands for every table.
struct KeinVerweis {
    // The table and column are what keinVerweis compares; grund records the decision for the
    // reader of the list.
    const char *tabelle, *spalte, *grund;
};
const KeinVerweis kKeineVerweise[] = {
    {"*", "Mandant", "the firm's number, no row"},
    {"*", "APZ_Nr", "the workstation that wrote the row"},
    {"*", "Gruppe", "the head column of every table: a link only in the tables declared in core/Verweise"},
    {"VAKO005", "DLDBNr", "a provider's database number"},
    {"VAKO010", "olfdnr", "the object's own number as earlier versions kept it"},
    {"A_VAKO010", "olfdnr", "as VAKO010"},
    {"VAKO010", "ogruppe", "the playground number as earlier versions kept it, never read back"},
    {"A_VAKO010", "ogruppe", "as VAKO010"},
    {"VAKO010", "FallschutzID", "the kind of fall protection, a code"},
    {"A_VAKO010", "FallschutzID", "as VAKO010"},
    {"VAKO010", "OrdnungsNr", "a sort number"},
    {"A_VAKO010", "OrdnungsNr", "as VAKO010"},
    {"VAKO010", "Fehlerklasse", "a defect class digit"},
    {"A_VAKO010", "Fehlerklasse", "as VAKO010"},
    {"VAKO017", "PruefLfdNr", "an order kind by its kind number (ArtLfdNr), held by core::auftragsArtSperren"},
    {"VAKO061", "AtrArtKz", "an order kind by its kind number, as VAKO017.PruefLfdNr"},
    {"VAKO058", "ArtLfdNr", "the order kind's own number"},
    {"VAKO061", "AtrNr", "the order's number within its year"},
    {"VAKO061", "AtrNr2", "a second order number, typed"},
    {"VAKO040", "ErgOrdNr", "the class digit of the task's result"},
    {"VAKO060", "LfdNrX", "a mark of the invoice run"},
    {"VAKO060", "ReNr", "an invoice number of the year"},
    {"VAKO060", "AngNr", "an offer number of the year"},
    {"VAKO060", "LSNr", "a delivery note number"},
    {"VAKO060", "ABNr", "an order confirmation number"},
    {"VAKO062", "ReNr", "the invoice number of the year"},
    {"VAKO062", "JournalNr", "a journal series number"},
    {"VAKO062", "ReferenzNr", "a journal series number"},
    {"VAKO011", "ReNr", "an invoice number of the year, as VAKO060"},
    {"VAKO011", "ABNr", "an order confirmation number, as VAKO060"},
    {"VAKO011", "LSNr", "a delivery note number, as VAKO060"},
    {"VAKO020", "Fehlerklasse", "a defect class digit"},
    {"VAKO041", "Fehlerklasse", "a defect class digit"},
    {"VAKO051", "AtrNr", "the order's number within its year, as VAKO061"},
    {"VAKO051", "OrdnungsNr", "a sort number"},
    {"VAKO061", "AbrReNr", "the number of the invoice that billed the order"},
    {"VAKO064", "LfdNr_Zeile", "the line's place in its text"},
    {"VAKO066", "AngNr", "the offer number of the year"},
    {"VAKO003", "AbrReNr", "the last invoice number"},
    {"VAKO063", "LfdNr_Zeile", "the line's place in its text"},
    {"VAKO064", "TextNr", "which of the order's two texts"},
    {"VAKO092", "LfdNr_VPN", "the chapter template's number"},
    {"VAKOTEST", "LfdNr_VPN", "as VAKO092"},
    {"VAKO065", "ReferenzNr", "a journal series number"},
    {"VAKO065", "JournalNr", "a journal series number"},
    {"VAKO037", "HKlasseE", "a class of the web application's own numbering"},
    {"VAKO037", "UKlasseE", "as HKlasseE"},
    {"VAKO037", "WEBId", "an account of the web application"},
    {"VAKO027", "webId", "an account of the web application"},
    {"VAKO034", "webId", "an account of the web application"},
    {"VAKO001", "RefKdNr", "a mark (1 or none)"},
    {"number_block", "session_pid", "a process number"},
};

// Text columns whose name sounds like a key of a row (a number, an id) but that are not in the registry.
const KeinVerweis kKeineTextVerweise[] = {
    {"*", "LfdNr_LKon", "an account of the chart by its number, never written; an account's own deletion looks for its uses"},
    {"*", "LfdNr_ZKon", "as LfdNr_LKon"},
    {"*", "ObjektIdNr", "an object's ident number, its own or a copy for display"},
    {"*", "BildNr", "a picture's file number"},
    {"*", "Bildnummer", "a picture's file number"},
    {"*", "PersonalNr", "a staff member's personnel number, his own or a copy for display"},
    {"*", "PersNr", "the personnel number typed with an entry, kept as typed"},
    {"*", "BelegNr", "a voucher number typed by the user"},
    {"*", "ExtDBNr", "a database number"},
    {"*", "DLDBNr", "a provider's database number"},
    {"*", "WSNr", "a workstation's number"},
    {"*", "ArtNr", "an article number copied with its text into the row (a billing position keeps what it billed)"},
    {"*", "HArtNr", "the maker's article number"},
    {"*", "HSerNr", "the maker's serial number"},
    {"VAKO001", "KdNr", "the customer's own number"},
    {"VAKO001", "PRXBSNr", "a practice's number of an outside register"},
    {"VAKO061", "AtrNrS", "the order's own number, the key its links by number name"},
    {"VAKO013", "StNr", "the firm's tax number"},
    {"VAKO013", "USTId", "the firm's VAT id"},
    {"VAKO013", "GlaeubigerId", "the firm's creditor id"},
    {"VAKO031", "ZaehlerNr", "a meter's number"},
    {"VAKO032", "FlurNr", "a land register number"},
    {"VAKO091", "ArtikelNr", "an article number typed with a document"},
    {"VAKO061", "ExtAtrNrS", "the order's number in the provider's or customer's own database, not a row of this one"},
    {"VAKO061", "EBelegNr", "a voucher number typed by the user"},
    {"VAKO061", "EIBelegNr", "a voucher number typed by the user"},
    {"VAKO010", "Dauer_AtrNr", "a standing order's number as older data left it; written by no window, an import keeps it as it comes"},
    {"A_VAKO010", "Dauer_AtrNr", "as VAKO010"},
    {"VAKO010", "LfdNr_Objektklasse", "a class digit as text"},
    {"A_VAKO010", "LfdNr_Objektklasse", "as VAKO010"},
    {"VAKO027", "webID", "an account of the web application"},
};

// Takes the array by reference with its length as a template parameter, so both lists can be
// passed without a separate count. Names are compared in any case, and a "*" entry covers the
// column in whichever table it appears.
template <std::size_t N>
bool keinVerweis(const KeinVerweis (&liste)[N], const QString& tabelle, const QString& spalte) {
    for (const KeinVerweis& k : liste)
        if ((QLatin1String(k.tabelle) == QLatin1String("*") || tabelle.compare(QLatin1String(k.tabelle), Qt::CaseInsensitive) == 0) &&
            spalte.compare(QLatin1String(k.spalte), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

// Every integer column whose name sounds like a link, and every text column whose name sounds like a key (an
// order number "AtrNrS", "Atr_Nummer"), is in the registry, whose writes are checked, or on a list above with
// the reason it names no row: a new column must be decided.
TEST(Verweise, EveryColumnThatSoundsLikeALinkIsDecided) {
    // "lfdnr", "gruppe" and "klasse" count anywhere in the name, "nr" and "id" at its end. The
    // digits after "nr" bring in names such as AtrNr2, while LfdNrX is caught by its first part.
    static const QRegularExpression klingt(QStringLiteral("lfdnr|gruppe|klasse|nr\\d*$|id$"), QRegularExpression::CaseInsensitiveOption);
    // For text the optional "s" catches AtrNrS and "nummer" catches Atr_Nummer. "gruppe" and
    // "klasse" are left out, so a text column is not asked about for those words alone.
    static const QRegularExpression klingtText(QStringLiteral("lfdnr|nr\\d*s?$|nummer|id$"), QRegularExpression::CaseInsensitiveOption);
    QStringList offen;
    for (const db::TableDef& t : core::vakoTables())
        for (const db::ColumnDef& c : t.columns) {
            // A table's own LfdNr is the key that links point to, and a column already in the
            // registry is decided; neither needs an entry in a list.
            if (c.name.compare(QLatin1String("LfdNr"), Qt::CaseInsensitive) == 0 || !core::verweiseVon(t.name, c.name).isEmpty()) continue;
            if (c.type == db::ColumnType::Integer && klingt.match(c.name).hasMatch() && !keinVerweis(kKeineVerweise, t.name, c.name))
                offen << t.name + "." + c.name;
            if (c.type == db::ColumnType::Varchar && klingtText.match(c.name).hasMatch() && !keinVerweis(kKeineTextVerweise, t.name, c.name))
                offen << t.name + "." + c.name;
        }
    // Comparing with an empty list rather than counting makes a failure print the undecided
    // columns by name.
    EXPECT_EQ(offen, QStringList());
    // The opposite direction: a column listed with its table must not be in the registry too, so
    // an entry has to go once its column becomes a link.
    for (const KeinVerweis& k : kKeineVerweise)
        EXPECT_TRUE(core::verweiseVon(k.tabelle, k.spalte).isEmpty()) << k.tabelle << "." << k.spalte << " is a link after all";
    for (const KeinVerweis& k : kKeineTextVerweise)
        EXPECT_TRUE(core::verweiseVon(k.tabelle, k.spalte).isEmpty()) << k.tabelle << "." << k.spalte << " is a link after all";
}

namespace {
// A value for each column a link's condition reads, so that the link holds for the row.
QVariant erfuellt(const core::Verweis& v, const QString& merkmal) {
    // The same column decides between two catalogues: MATERIAL makes the link to VAKO058 hold, and
    // a null string the one to VAKO030.
    if (merkmal == "Zuordnung1") return v.ziel == "VAKO058" ? QStringLiteral("MATERIAL") : QString();
    if (merkmal == "SA_2") return QStringLiteral("Hinweis_Befund");
    if (merkmal == "TabName") return QStringLiteral("VAKO006");
    // Any other condition column is given a null value.
    return {};
}

// Turns the outcome into text that can be compared: the message of a refusal, or "written". Other
// exceptions, such as a plain database error, are not caught and fail the test instead of passing
// as a refusal.
std::string meldung(const std::function<void()>& f) {
    try {
        f();
    } catch (const core::FieldRefused& e) {
        return e.message().toStdString();
    }
    return "written";
}
} // namespace

// For every link of the registry: a row naming a present row is written; an insert and a change naming a
// row that is not there are refused, naming the column and the number, and nothing is written.
TEST_F(VerweiseDb, AWriteNamingARowThatIsNotThereIsRefusedForEveryLink) {
    // Counts the links that went through the whole loop body. Without the check at the end, the
    // test would also pass if the skip below swallowed them all.
    int geprueft = 0;
    for (const core::Verweis& v : core::verweise()) {
        const QString tab = v.tabelle;
        // Passes over tables the database doesn't have and the Gruppe column that points into its
        // own table. The latter is tried on VAKO010 in the next test.
        if (!conn().tableExists(tab) || (v.spalte.compare("Gruppe", Qt::CaseInsensitive) == 0 && v.tabelle == v.ziel)) continue;
        SCOPED_TRACE((tab + "." + v.spalte + " -> " + v.ziel).toStdString());
        {
            // Lives just for this block, so the write check is on again for the inserts and
            // changes below.
            const core::VerweiseUngeprueft aufraeumen;   // the rows of earlier links may name this table's
            conn().execute("DELETE FROM " + tab);
        }
        // Must come after the emptying above: when a table links to itself, the target row 7 has
        // just been deleted with the rest and is put back here.
        if (!conn().first("SELECT 1 FROM " + v.ziel + " WHERE LfdNr=?", {7})) conn().execute("INSERT INTO " + v.ziel + " (LfdNr) VALUES (?)", {7});
        // Makes sure the number used as the missing one really is missing.
        conn().execute("DELETE FROM " + v.ziel + " WHERE LfdNr=?", {99999});
        if (!v.schluessel.isEmpty()) {   // a link by another key: the row 7 carries the key "7", none "99999"
            conn().execute("UPDATE " + v.ziel + " SET " + v.schluessel + "=? WHERE LfdNr=?", {"7", 7});
            conn().execute("DELETE FROM " + v.ziel + " WHERE " + v.schluessel + "=?", {"99999"});
        }
        // A text link stores the number as a string, so both the present and the missing value
        // follow the type of the column.
        const QVariant da = v.text ? QVariant("7") : QVariant(7), fehlt = v.text ? QVariant("99999") : QVariant(99999);
        core::Record rec{{v.spalte, da}};
        const db::TableDef* def = core::vakoTable(tab);
        // A number is given just where the table has an LfdNr that the database doesn't assign
        // itself. 41 differs from 7, so it doesn't collide with the target row when the table
        // links to itself.
        if (def && def->column("LfdNr") && !def->hasIdentity()) rec.set("LfdNr", 41);
        // Fills the columns the link's condition reads, since the link applies to the row only
        // when its condition holds. The link's own column is left alone if it is among them, or
        // the number under test would be overwritten.
        for (const QString& m : v.merkmale)
            if (m.compare(v.spalte, Qt::CaseInsensitive) != 0) rec.set(m, erfuellt(v, m));
        // Stops the test here if the good row is refused, because the counts below rely on it.
        ASSERT_EQ(meldung([&] { core::insertRecord(conn(), tab, rec); }), "written");
        const int zeilen = conn().scalar("SELECT COUNT(*) FROM " + tab).toInt();   // the target's own row too when it names its table
        // Counts the rows naming a value. Cutting the condition at the first " AND (" keeps the
        // comparison of the column and drops what the marker columns add, so a row is counted
        // whatever its markers say.
        const auto nennen = [&](const QVariant& w) { return conn().scalar("SELECT COUNT(*) FROM " + tab + " WHERE " + core::verweisWhere(v).section(" AND (", 0, 0), {w}).toInt(); };

        rec.set(v.spalte, fehlt);
        // Row 41 already exists; keeping the number would give the second insert another reason to
        // fail besides the missing target.
        rec.remove("LfdNr");
        const std::string einfuegen = meldung([&] { core::insertRecord(conn(), tab, rec); });
        // The message must name the column, the number and the target, for example
        // "VAKO017.LfdNr_VAKO010 nennt den Datensatz 99999 aus VAKO010".
        EXPECT_NE(einfuegen.find((v.tabelle + "." + v.spalte + " nennt den Datensatz 99999 aus " + v.ziel).toStdString()), std::string::npos)
            << einfuegen;
        // Sent as plain SQL and not through a record function, so this shows that the connection's
        // own statements are checked too.
        const std::string aendern = meldung([&] { conn().execute("UPDATE " + tab + " SET " + v.spalte + "=?", {fehlt}); });
        EXPECT_NE(aendern.find("99999"), std::string::npos) << aendern;
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM " + tab).toInt(), zeilen) << "nothing inserted";
        // Exactly the row written above still names 7, so the refused UPDATE, which has no WHERE,
        // left it as it was.
        EXPECT_EQ(nennen(da), 1) << "nothing changed";
        EXPECT_EQ(nennen(fehlt), 0) << "nothing changed";
        ++geprueft;
    }
    // A lower bound and not the exact number, so the registry may grow without touching this test.
    EXPECT_GT(geprueft, 60);
}

// None and 0 name nothing; a row of a tree may name a row the same statement writes.
TEST_F(VerweiseDb, NoneZeroAndARowOfTheSameStatementPass) {
    // Neither 0 nor null needs a target: VAKO010 has had no row inserted by this test when these
    // two are written.
    core::insertRecords(conn(), "VAKO017", {core::Record{{"LfdNr", 1}, {"LfdNr_VAKO010", 0}}, core::Record{{"LfdNr", 2}, {"LfdNr_VAKO010", QVariant()}}});
    // Object 5 heads its own group and object 6 names 5. Both targets come into being with this
    // very call, so a check that looked only at rows present beforehand would refuse them.
    core::insertRecords(conn(), "VAKO010", {core::Record{{"LfdNr", 5}, {"Gruppe", 5}, {"ObjektArt", 1}},
                                            core::Record{{"LfdNr", 6}, {"Gruppe", 5}, {"ObjektArt", 2}}});
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO010").toInt(), 2);
    // No row 8 exists. Changing the group of 6 from 5 to 8 must therefore be refused, although it
    // is a link within one table.
    EXPECT_NE(meldung([&] { conn().execute("UPDATE VAKO010 SET Gruppe=? WHERE LfdNr=?", {8, 6}); }).find("VAKO010.Gruppe nennt den Datensatz 8"),
              std::string::npos)
        << "a change is checked as an insert is";
}

// The customer database a connection's object-side rows lie in is its own: a new connection that takes a
// closed one's place in memory looks in the connected database, not in the closed one's customer's.
TEST_F(VerweiseDb, ANewConnectionInheritsNoClosedOnesCustomerDatabase) {
    // The object lies in the connected database, which is where the second connection has to find
    // it.
    core::insertRecord(conn(), "VAKO010", core::Record{{"LfdNr", 1}, {"Gruppe", 1}, {"ObjektArt", 1}});
    // An optional keeps its value in its own storage, so destroying the connection and making
    // another puts the new one at the same address.
    std::optional<db::Connection> andere;
    andere.emplace(conn().params());
    ASSERT_TRUE(andere->open());
    const db::Connection* platz = &*andere;
    // Notes a customer database for the first connection. If that note were kept by address and
    // outlived the connection, the second one would pick it up.
    core::merkeKundenDatenbank(*andere, "VAKO_4");
    andere.reset();
    andere.emplace(conn().params());
    ASSERT_TRUE(andere->open());
    // Confirms the precondition: unless the address really is reused, the insert below would prove
    // nothing.
    ASSERT_EQ(&*andere, platz);
    // Object 1 was put into the connected database, not into VAKO_4, so a look-up led there by the
    // old note would not find it and the insert would throw.
    EXPECT_NO_THROW(core::insertRecord(*andere, "VAKO011", core::Record{{"LfdNr", 1}, {"LfdNr_VAKO010", 1}}));
    // Read through the fixture's connection, which shows that the row was really stored in the
    // shared database.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO011 WHERE LfdNr_VAKO010=?", {1}).toInt(), 1);
}
