/*
 * Checks the rules behind the contact search without a window: how search arguments become a
 * query, how the list model pages and formats the rows, and what a pick or a new contact hands
 * back. Most tests take the same path: fill core::Search001Args, let contactSearchQuery turn them
 * into SQL, run it through ContactListModel and compare the running numbers in order. Seven
 * contacts are inserted afresh before each test, chosen so that every filter has both a hit and a
 * near miss. Picking a row and starting a search also read or write values in the shared data
 * module, so those tests set them to known values first.
 */
#include "contacts/Kund_Ident.h"

#include "core/DataModule.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <QColor>
#include <QFont>
#include <gtest/gtest.h>

using namespace contacts;

namespace {

// One row of VAKO001, with defaults, so that a test names just the columns it cares about. Empty
// texts and a gruppe of 0 are stored as NULL.
struct Contact {
    int lfdnr = 0;
    QString kdnr{}, adrArt{}, suchName{}, name1{}, name2{}, name3{}, name4{}, strasse{}, plzs{}, ort{}, telefon{}, status{};
    int gruppe = 0;
    QString treeTitle{};
};

// Keeps unset columns NULL instead of empty, so the search is also run against rows with missing
// names, places and titles.
QVariant orNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// The contacts that are there to be left out: 4 carries status "L" and counts as removed, 5 has a
// kind text of one character instead of ten, and 7 has "Müll" in Name3 alone. Contact 6 belongs to
// group 1, as does contact 1 itself.
class ContactSearch : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // A name other than VAKO_001, the business database, for which startFor shows the kind
        // panel whatever the kind.
        dm().DBName = QStringLiteral("VAKO_7");
        const Contact contacts[] = {
            {.lfdnr = 1, .kdnr = "10001", .adrArt = "1000000000", .suchName = "MUELLER", .name1 = "Müller GmbH",
             .name2 = "Spielgeräte", .strasse = "Domstraße 1", .plzs = "50667", .ort = "Köln", .telefon = "0221 123",
             .gruppe = 1, .treeTitle = "B"},
            {.lfdnr = 2, .kdnr = "10002", .adrArt = "1010000000", .suchName = "OBRIEN", .name1 = "O'Brien & Sons",
             .ort = "Dublin", .treeTitle = "A"},
            {.lfdnr = 3, .kdnr = "20001", .adrArt = "0001000000", .suchName = "MEIER", .name1 = "Meier",
             .name4 = "Tischler", .ort = "Bonn", .telefon = "0228 9"},
            {.lfdnr = 4, .kdnr = "10004", .adrArt = "1000000000", .suchName = "ALT", .name1 = "Alt und weg", .status = "L"},
            {.lfdnr = 5, .kdnr = "10005", .adrArt = "1", .suchName = "KURZ", .name1 = "Kurz"},
            {.lfdnr = 6, .kdnr = "30006", .adrArt = "0100000000", .suchName = "MÜLLER FILIALE",
             .name1 = "Müller Filiale Bonn", .ort = "Bonn", .gruppe = 1},
            {.lfdnr = 7, .kdnr = "30007", .adrArt = "0100000000", .suchName = "ZETT", .name1 = "Zett",
             .name3 = "Müll-Abfuhr"},
        };
        for (const Contact& c : contacts) add(c);
    }

    // The values are bound by position, so a new column has to be added at the same place in the
    // column list, the placeholders and the values. Mandant is fixed at 1.
    void add(const Contact& c) {
        conn().execute(QStringLiteral("INSERT INTO VAKO001 (Mandant, LfdNr, Gruppe, TreeTitle, KdNr, AdrArt, SuchName, "
                                      "Name1, Name2, Name3, Name4, Strasse, PLZS, Ort, Telefon, Status) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),{1, c.lfdnr, c.gruppe ? QVariant(c.gruppe) : QVariant(), orNull(c.treeTitle), orNull(c.kdnr), orNull(c.adrArt), orNull(c.suchName), orNull(c.name1), orNull(c.name2), orNull(c.name3), orNull(c.name4), orNull(c.strasse), orNull(c.plzs), orNull(c.ort), orNull(c.telefon), orNull(c.status)});
    }

    // Running numbers the search lists, in its order; the total must match.
    QList<int> found(const core::Search001Args& a) {
        // The page size of 100 must stay above the number of hits, because fetchMore is not called
        // here: with more hits the rows would stop at 100 and the comparison with the total would
        // fail.
        ContactListModel m(conn(), 100);
        const int total = m.search(contactSearchQuery(dm(), conn().dialect(), a));
        QList<int> out;
        for (int r = 0; r < m.rowCount(); ++r) out << m.row(r).toInt(QStringLiteral("LfdNr"));
        EXPECT_EQ(total, out.size());
        return out;
    }
};

// The mask has one place per kind, ten in all. "1" demands that kind and "_" accepts any
// character, but one has to be there. So "__________" matches every full kind text, while contact
// 5 with its single "1" drops out of even that.
core::Search001Args kinds(const char* mask) {
    core::Search001Args a;
    a.adr_art = QString::fromLatin1(mask);
    return a;
}

} // namespace

TEST_F(ContactSearch, ByKindNumberAndPlace) {
    struct Case {
        const char* what;
        core::Search001Args args;
        QList<int> expected;
    };
    // Starts from a kind mask and lets the small function set one more argument, so each case
    // below differs from the plain kind search in what it names.
    auto with = [](const char* mask, auto set) {
        core::Search001Args a = kinds(mask);
        set(a);
        return a;
    };
    // Some cases rest on contacts that almost match. Number prefix "100" fits 10001, 10002, 10004
    // and 10005, but 4 is removed and 5 has a short kind, which leaves 1 and 2. Postcode "066"
    // finds 50667, so that field matches inside the text, whereas the contact number matches from
    // its start. "4x" must give nothing rather than be read as 4. The sub-addresses of 1 leave out
    // contact 1, although it is in group 1 too.
    const Case cases[] = {
        {"customers; removed and short kinds left out", kinds("1_________"), {1, 2}},
        {"customer and supplier", kinds("1_1_______"), {2}},
        {"contractors", kinds("___1______"), {3}},
        {"every kind", kinds("__________"), {1, 2, 3, 6, 7}},
        {"number prefix", with("__________", [](auto& a) { a.u_kdNr = "100"; }), {1, 2}},
        {"number is a prefix only", with("__________", [](auto& a) { a.u_kdNr = "0001"; }), {}},
        {"town", with("__________", [](auto& a) { a.u_ort = "bonn"; }), {3, 6}},
        {"postcode", with("__________", [](auto& a) { a.u_plzs = "066"; }), {1}},
        {"street", with("__________", [](auto& a) { a.u_strasse = "domstraße"; }), {1}},
        {"branch", with("__________", [](auto& a) { a.u_name4 = "TISCH"; }), {3}},
        {"telephone", with("__________", [](auto& a) { a.u_telefon = "0228"; }), {3}},
        {"running number ignores kinds", with("1_________", [](auto& a) { a.u_lfdnr = "3"; }), {3}},
        {"removed contact by number", with("", [](auto& a) { a.u_lfdnr = "4"; }), {}},
        {"removed contact with status", with("", [](auto& a) { a.u_lfdnr = "4"; a.h_status = "L"; }), {4}},
        {"number that is none", with("", [](auto& a) { a.u_lfdnr = "4x"; }), {}},
        {"removed customers too", with("1_________", [](auto& a) { a.h_status = "L"; }), {1, 2, 4}},
        {"sub-addresses", linkedArgs(1), {6}},
    };
    // No sort field is set, so the lists are in order of running number, and the comparison covers
    // the order as well as the hits.
    for (const Case& c : cases) EXPECT_EQ(found(c.args), c.expected) << c.what;
}

TEST_F(ContactSearch, NamesInAnyCaseWithUmlautsAndQuotes) {
    auto byName = [](const char* sname, const char* name1 = "") {
        core::Search001Args a = kinds("__________");
        a.u_sname = QString::fromUtf8(sname);
        a.u_name1 = QString::fromUtf8(name1);
        return a;
    };
    // Contact 1 has "MUELLER" as its SuchName, so it is found through Name1 "Müller GmbH": a
    // search name given alone is looked for in the name columns too.
    EXPECT_EQ(found(byName("MÜLLER")), (QList<int>{1, 6}));
    EXPECT_EQ(found(byName("müll")), (QList<int>{1, 6, 7}));   // Name3 of 7 too
    // The apostrophe has to reach the database as part of the text, not as the end of an SQL
    // string.
    EXPECT_EQ(found(byName("o'b")), (QList<int>{2}));
    EXPECT_EQ(found(byName("O'BRIEN & s")), (QList<int>{2}));
    // with a first name the search name is looked for in SuchName only
    EXPECT_EQ(found(byName("müller", "filiale")), (QList<int>{6}));
    // Contact 1 fits "gmbh" in Name1, but its SuchName "MUELLER" does not contain "müller", and
    // once a Name1 is given the other columns no longer help.
    EXPECT_EQ(found(byName("müller", "gmbh")), (QList<int>{}));
}

// The list names 2 and 6. Among customers it leaves just 2, since 6 is no customer. Contractor 3
// is not on the list and is still found, because the limit applies to the customer kind.
TEST_F(ContactSearch, ClientAccessListLimitsCustomersOnly) {
    dm().GlMandSys = 1;
    dm().GlLiZugriff001 = QStringList{QStringLiteral("2"), QStringLiteral("6")};
    EXPECT_EQ(found(kinds("1_________")), (QList<int>{2}));
    EXPECT_EQ(found(kinds("___1______")), (QList<int>{3}));
    dm().GlLiZugriff001 = QStringList{QStringLiteral("x")};   // a list with no usable entry grants nothing
    // An unusable list must not be treated like a missing one, which would show every customer.
    EXPECT_EQ(found(kinds("1_________")), (QList<int>{}));
}

TEST_F(ContactSearch, OrderFollowsTheFieldAndTheTitle) {
    core::Search001Args a = kinds("__________");
    a.sort_feld = sortFor(Feld::Name1);
    // By Name1: Meier, Müller Filiale Bonn, Müller GmbH, O'Brien & Sons, Zett.
    EXPECT_EQ(found(a), (QList<int>{3, 6, 1, 2, 7}));
    // Clicking a title moves from the field's own sort to "NAME1", then to "NAME1 DESC", then
    // back. The result of one call is the input of the next, so the order of these calls matters.
    a.sort_feld = nextTitleSort(a.sort_feld, QStringLiteral("Name1"));
    EXPECT_EQ(a.sort_feld, QStringLiteral("NAME1"));
    a.sort_feld = nextTitleSort(a.sort_feld, QStringLiteral("Name1"));
    EXPECT_EQ(a.sort_feld, QStringLiteral("NAME1 DESC"));
    EXPECT_EQ(found(a), (QList<int>{7, 2, 1, 6, 3}));
    EXPECT_EQ(nextTitleSort(a.sort_feld, QStringLiteral("Name1")), QStringLiteral("NAME1"));
    a.sort_feld = sortFor(Feld::SuchName);   // TreeTitle first: empty titles lead
    // Contacts 3, 6 and 7 have no title and come first, among themselves by SuchName (MEIER,
    // MÜLLER FILIALE, ZETT). Then follow title "A" of contact 2 and "B" of contact 1.
    EXPECT_EQ(found(a), (QList<int>{3, 6, 7, 2, 1}));
    a.sort_feld = QStringLiteral("Name1; DROP TABLE VAKO001");   // unknown names never reach the SQL
    // A sort text that is not a known column is dropped and the order falls back to the running
    // number. The search itself still succeeds.
    EXPECT_EQ(found(a), (QList<int>{1, 2, 3, 6, 7}));
}

// Plain functions without a database, hence TEST and not the fixture.
TEST(ContactSearchRules, KindMaskAndSortPerField) {
    KindBoxes k;
    EXPECT_EQ(kindMask(k), QStringLiteral("__________"));
    k.kunde = k.lieferant = k.qvx = k.prx = true;
    // Four boxes set four of the ten places, here 1, 3, 9 and 10. The places belong to the stored
    // AdrArt text, so moving one would make the search look for another kind.
    EXPECT_EQ(kindMask(k), QStringLiteral("1_1_____11"));
    k = {};
    k.allgAdr = k.auftragnehmer = k.interessent = k.alle = true;
    const core::Search001Args a = searchArgs({}, k, QString());
    // Three kinds are ticked and three places set. The box "alle" has no place in the mask; it
    // shows in h_status, which lets removed contacts in.
    EXPECT_EQ(a.adr_art, QStringLiteral("_1_11_____"));
    EXPECT_EQ(a.h_status, QStringLiteral("L"));
    // The text is compared exactly, including the blank at its end.
    EXPECT_EQ(sortFor(Feld::Strasse), QStringLiteral("Name1, SuchName "));
    EXPECT_EQ(sortFor(Feld::Branche), QString());
    EXPECT_EQ(sortFor(Feld::KdNr), QStringLiteral("KdNr"));
}

TEST_F(ContactSearch, TotalComesFromCountAndRowsArriveInPages) {
    // Clears the seven contacts so that the numbers 1 to 250 are free and the totals are exact.
    conn().execute(QStringLiteral("DELETE FROM VAKO001"));
    {
        db::Transaction t(conn());
        // All rows have the same name and no title, so the sort fields cannot tell them apart.
        // Only a unique last sort key, the running number, keeps the pages from overlapping.
        for (int i = 1; i <= 250; ++i) add({.lfdnr = i, .adrArt = "0100000000", .suchName = "GLEICH", .name1 = "Gleich"});
        t.commit();
    }
    ContactListModel m(conn(), 100);
    core::Search001Args a = kinds("__________");
    a.sort_feld = sortFor(Feld::SuchName);
    // The total is 250 at once while the model holds just the first 100 rows. Two fetches then
    // bring 200 and 250, the last page being half full, after which there is nothing more to
    // fetch.
    EXPECT_EQ(m.search(contactSearchQuery(dm(), conn().dialect(), a)), 250);
    EXPECT_EQ(m.total(), 250);
    EXPECT_EQ(m.rowCount(), 100);
    ASSERT_TRUE(m.canFetchMore());
    m.fetchMore();
    EXPECT_EQ(m.rowCount(), 200);
    m.fetchMore();
    EXPECT_EQ(m.rowCount(), 250);
    EXPECT_FALSE(m.canFetchMore());
    // equal names: the pages neither repeat nor skip a row
    for (int r = 0; r < m.rowCount(); ++r) ASSERT_EQ(m.row(r).toInt(QStringLiteral("LfdNr")), r + 1);

    a.u_sname = QStringLiteral("nichts");
    // The same model is searched again: the 250 rows of the earlier search must be gone, not stay
    // under the new total.
    EXPECT_EQ(m.search(contactSearchQuery(dm(), conn().dialect(), a)), 0);
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_FALSE(m.canFetchMore());
}

TEST_F(ContactSearch, RowsShowRemovedAndExpiredContacts) {
    // Contact 1 gets an end date long past, so it counts as expired whenever the test runs.
    conn().execute(QStringLiteral("UPDATE VAKO001 SET GueltBis = ? WHERE LfdNr = 1"), {QDate(2001, 2, 3)});
    ContactListModel m(conn());
    core::Search001Args a = kinds("1_________");
    a.h_status = QStringLiteral("L");
    a.sort_feld = QStringLiteral("KDNR DESC");
    // The query takes its order from the arguments; the model is told separately so that it can
    // mark the title of the sorted column.
    m.setSortField(a.sort_feld);
    // By number downwards: 10004, 10002, 10001. So row 0 is the removed contact, row 1 an ordinary
    // one and row 2 the expired one. The checks below rely on these places.
    ASSERT_EQ(m.search(contactSearchQuery(dm(), conn().dialect(), a)), 3);   // 4, 2, 1
    const int gueltBis = 10, name1 = 3;
    EXPECT_EQ(ContactListModel::columnField(gueltBis), QStringLiteral("GueltBis"));
    EXPECT_EQ(m.data(m.index(2, gueltBis)).toString(), QStringLiteral("03.02.2001"));
    EXPECT_TRUE(m.data(m.index(2, name1), Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(m.data(m.index(2, name1), Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_TRUE(m.data(m.index(0, name1), Qt::FontRole).value<QFont>().strikeOut());   // removed
    // An ordinary contact returns no font at all, so the view keeps its own.
    EXPECT_FALSE(m.data(m.index(1, name1), Qt::FontRole).isValid());
    // Column 1 shows the contact number, the sorted field, and is marked red. The match must hold
    // although the sort text is in capitals and carries "DESC".
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(m.headerData(0, Qt::Horizontal, Qt::ForegroundRole).isValid());
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nr"));
}

TEST_F(ContactSearch, PickFillsEveryResultField) {
    conn().execute(QStringLiteral("UPDATE VAKO001 SET Mobil = ?, Telefax = ?, EMail = ?, DLDBNr = ?, ExtDBNr = ?, "
                                  "KoordN = ?, KoordO = ?, Name4 = ?, AdrArt = ? WHERE LfdNr = 1"),
                   {"0171 5", "0221 124", "info@mueller.de", "12", "34", "50.94", "6.96", "Spielplätze", "1000000100"});
    // The optional is dereferenced without a check, which is fine as long as the fixture inserts
    // contact 1.
    const db::Row row = *conn().first(QStringLiteral("SELECT * FROM VAKO001 WHERE LfdNr = 1"));
    const KundIdentErg e = pickRow(row, dm());
    EXPECT_EQ(e.Erg_LfdNr, 1);
    EXPECT_FALSE(e.Erg_Neu);
    // Each result field is paired with the text stored in its column. The less obvious pairs are
    // Name4 for Erg_branche and Mobil for Erg_Tel2.
    const std::pair<QString, const char*> fields[] = {
        {e.Erg_KdNR, "10001"},      {e.Erg_SName, "MUELLER"},     {e.Erg_Name1, "Müller GmbH"},
        {e.Erg_name2, "Spielgeräte"}, {e.Erg_branche, "Spielplätze"}, {e.erg_strasse, "Domstraße 1"},
        {e.erg_plz, "50667"},       {e.erg_ort, "Köln"},          {e.Erg_Tel1, "0221 123"},
        {e.Erg_Tel2, "0171 5"},     {e.Erg_Fax, "0221 124"},      {e.Erg_Mail, "info@mueller.de"},
        {e.Erg_DLDBNr, "12"},       {e.Erg_ExtDBNr, "34"},        {e.Erg_KoordN, "50.94"},
        {e.Erg_KoordO, "6.96"},
    };
    for (const auto& [got, want] : fields) EXPECT_EQ(got, QString::fromUtf8(want));
    EXPECT_EQ(e.Erg_Row.str(QStringLiteral("AdrArt")), QStringLiteral("1000000100"));
    // Besides filling the result, pickRow sets this value in the data module. It follows the
    // eighth place of AdrArt, which is 1 in "1000000100".
    EXPECT_EQ(dm().GlMandSysKund, 1);

    // client system flag off sets 0; a short kind text leaves it alone
    pickRow(*conn().first(QStringLiteral("SELECT * FROM VAKO001 WHERE LfdNr = ?"), {2}), dm());
    // Contact 2 has "1010000000" with 0 in the eighth place, so the 1 left by the previous pick is
    // overwritten.
    EXPECT_EQ(dm().GlMandSysKund, 0);
    // 7 is a value pickRow does not set here. If it survives, the one-character kind text of
    // contact 5 has left the setting untouched rather than cleared it.
    dm().GlMandSysKund = 7;
    pickRow(*conn().first(QStringLiteral("SELECT * FROM VAKO001 WHERE LfdNr = ?"), {5}), dm());
    EXPECT_EQ(dm().GlMandSysKund, 7);

    // a row without coordinates or database numbers gives empty texts
    const KundIdentErg bare = pickRow(*conn().first(QStringLiteral("SELECT LfdNr, Name1 FROM VAKO001 WHERE LfdNr = ?"), {2}), dm());
    // The query selected two columns, so pickRow must cope with columns that are missing from the
    // row, not just with NULL in them.
    EXPECT_EQ(bare.Erg_LfdNr, 2);
    EXPECT_TRUE(bare.Erg_KoordN.isEmpty() && bare.Erg_KoordO.isEmpty() && bare.Erg_DLDBNr.isEmpty());
}

TEST_F(ContactSearch, NewContactTakesTheTypedTexts) {
    // Both start above 0, so the checks at the end show that pickNew resets them and the new
    // contact is not tied to a former object or parent.
    dm().Gl_ObjLfdNr = 5;
    dm().Gl_ParentLfdNr = 6;
    // Filled by position, so the order of the members in SearchFields matters. "K1" and "0221" are
    // there to show that the typed contact number and telephone are not taken over.
    SearchFields f{"SN", "K1", "", "N1", "N2", "BR", "STR", "12345", "ORT", "0221"};
    const KundIdentErg e = pickNew(f, dm());
    EXPECT_TRUE(e.Erg_Neu);
    EXPECT_EQ(e.Erg_LfdNr, 0);
    EXPECT_EQ(QStringList({e.Erg_SName, e.Erg_Name1, e.Erg_name2, e.Erg_branche, e.erg_strasse, e.erg_plz, e.erg_ort}),
              QStringList({"SN", "N1", "N2", "BR", "STR", "12345", "ORT"}));
    EXPECT_TRUE(e.Erg_KdNR.isEmpty() && e.Erg_Tel1.isEmpty());
    EXPECT_EQ(dm().Gl_ObjLfdNr, 0);
    EXPECT_EQ(dm().Gl_ParentLfdNr, 0);
}

TEST_F(ContactSearch, StartDependsOnKindDatabaseAndCaller) {
    testsupport::kundeWaehlen(dm(), 3);
    // Contact 3 is active, but a given kind wins over it: customers are ticked, the kind panel is
    // hidden and no active customer is used. The name "0" counts as none.
    KundIdentStart s = startFor(dm(), QLatin1Char('K'), QLatin1Char('U'), QStringLiteral("0"));
    EXPECT_TRUE(s.kinds.kunde);
    EXPECT_FALSE(s.kindPanel);
    EXPECT_TRUE(s.name1.isEmpty());
    EXPECT_EQ(s.activeCustomer, 0);

    s = startFor(dm(), QLatin1Char('L'), QLatin1Char('U'), QStringLiteral("Meier"));
    EXPECT_TRUE(s.kinds.lieferant);
    EXPECT_EQ(s.name1, QStringLiteral("Meier"));

    s = startFor(dm(), QLatin1Char(' '), QLatin1Char('U'), QStringLiteral("Meier"));
    EXPECT_TRUE(s.kindPanel);
    // Without a kind the passed name is dropped and the search opens on the active customer
    // instead. With caller 'A' in place of 'U' even that is left out.
    EXPECT_TRUE(s.name1.isEmpty());
    EXPECT_EQ(s.activeCustomer, 3);
    EXPECT_EQ(startFor(dm(), QLatin1Char(' '), QLatin1Char('A'), QString()).activeCustomer, 0);

    dm().DBName = QStringLiteral("VAKO_001");   // the business database shows the kind panel for any kind
    s = startFor(dm(), QLatin1Char('K'), QLatin1Char('U'), QStringLiteral("Meier"));
    EXPECT_TRUE(s.kindPanel && s.kinds.kunde);
    // In this database a given kind no longer keeps the active customer out: the same 'K' and 'U'
    // gave 0 above and give 3 here.
    EXPECT_EQ(s.activeCustomer, 3);
}
