/*
 * Tests the rights check, the client access list, the default rights and the rights editor's
 * saving, mostly against a database. The database tests lay down users and rights, set the log-in
 * fields in dm_ and call the function; they then read the outcome from VAKO028, from the flags in
 * dm_ or from the messages collected in msgs_. One test walks the source tree instead and compares
 * the function names used there with the list from which the editor makes its rows. Two others
 * bring in a second workstation on the same database, one overlapping the first and one finishing
 * between the first one's reading and saving.
 */
#include "core/Funktions_Zugriff.h"
#include "core/Haltepunkt.h"
#include "core/LoginDb.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <functional>

using namespace core;

namespace {

class Rights : public testsupport::LoginDb {
protected:
    // The user as the log-in leaves him.
    void loggedIn(int lfdNr, const QString& name = "Meier") {
        dm_.GlLfdNr005 = lfdNr;
        dm_.GlBenutzer = name;
        // A saved row carries this value in AendKenn, so the change stamp can be traced to whoever
        // is logged in.
        dm_.GlNKz = QString::number(lfdNr);
    }
    // The key is the spelling as stored, so names that differ in case stay apart, while rows with
    // the same spelling fall together and the last one read wins. Duplicates therefore don't show
    // in size(); counting them takes SQL.
    QMap<QString, Rechte> rows(int lfdNr005) {
        QMap<QString, Rechte> out;
        for (const db::Row& r : rechteZeilen(dm_, lfdNr005))
            out.insert(r.str("Funktion"), Rechte{r.toInt("Vollzugriff"), r.toInt("Lesen"), r.toInt("Aendern"), r.toInt("Schreiben")});
        return out;
    }
    // Stores the user first and reads him back, so the editor works on what the database holds.
    // The staff number is the user number with a zero in front: 11 becomes "011", which a later
    // check relies on.
    ZugriffsBenutzer editorUser(int lfdNr, int zugriff) {
        addUser({.lfdNr = lfdNr, .name = QStringLiteral("U%1").arg(lfdNr), .zugriff = zugriff, .personalNr = "0" + QString::number(lfdNr)});
        return zugriffsBenutzer(dm_, lfdNr);
    }
};

// ---- Funktions_Zugriff ------------------------------------------------------------------------

TEST_F(Rights, FunctionNamesCompareWithoutCaseAndSetTheFlags) {
    addUser({.lfdNr = 2});
    // The third argument is Lesen, the fourth Vollzugriff, the optional fifth the tenant. Full
    // access does not raise the other flags: GlZ3 and GlZ4 are expected to stay 0 as stored.
    addRight(2, "Objekte-Vw", 1, 1);
    loggedIn(2);
    // A leftover from an earlier check; it has to be back at 0 afterwards, or the next function
    // would inherit it.
    dm_.GlZ5 = 7;
    ASSERT_TRUE(Funktions_Zugriff(dm_, "Objekte-VW"));
    EXPECT_EQ(dm_.GlZ1, 1);
    EXPECT_EQ(dm_.GlZ2, 1);
    EXPECT_EQ(dm_.GlZ3, 0);
    EXPECT_EQ(dm_.GlZ4, 0);
    EXPECT_EQ(dm_.GlZ5, 0);
    EXPECT_TRUE(Funktions_Zugriff(dm_, "objekte-vw"));
    EXPECT_TRUE(msgs_.shown().empty());
}

TEST_F(Rights, RefusalNamesUserAndFunction) {
    addUser({.lfdNr = 2});
    addRight(2, "Karteikarte", 0);   // a row without any flag
    addRight(2, "Objekte-Vw", 1, 0, 2);   // another tenant's row
    loggedIn(2);
    // Three ways to have no right end in the same message: a row with no flag set, a row of tenant
    // 2 only, and no row at all.
    for (const QString& f : {QStringLiteral("Karteikarte"), QStringLiteral("Objekte-Vw"), QStringLiteral("Buchhaltung")}) {
        // Messages pile up over the rounds; without clearing, the second round would find two
        // instead of one.
        msgs_.clear();
        EXPECT_FALSE(Funktions_Zugriff(dm_, f)) << f.toStdString();
        ASSERT_EQ(msgs_.shown().size(), 1u);
        EXPECT_EQ(msgs_.shown()[0].kind, platform::MsgKind::Warning);
        EXPECT_EQ(msgs_.shown()[0].text, "Berechtigung:\r\n\r\nAls Benutzer >Meier< haben Sie keine Berechtigung\r\n"
                                         "für die Funktion >" + f + "<");
        EXPECT_EQ(dm_.GlZ2, 0);
    }
}

TEST_F(Rights, AnyRightCheckReadsTheUsersFirstRow) {
    addUser({.lfdNr = 2});
    addRight(2, "Karteikarte", 0);
    addRight(2, "Objekte-Vw", 1);
    loggedIn(2);
    // The first row, Karteikarte without a flag, decides here, so the answer is no although the
    // second row grants reading. The named check below finds that second row.
    EXPECT_FALSE(Funktions_Zugriff(dm_, ""));
    EXPECT_TRUE(Funktions_Zugriff(dm_, "Objekte-Vw"));
}

TEST_F(Rights, ServiceLoginPassesEveryCheck) {
    // No right row is set up for this log-in, so the pass comes from the service flag alone. It
    // also raises the four flags, which add up to 4.
    dm_.GlServiceLogin = true;
    dm_.GlBenutzer = "admin";
    EXPECT_TRUE(Funktions_Zugriff(dm_, "Buchhaltung"));
    EXPECT_EQ(dm_.GlZ1 + dm_.GlZ2 + dm_.GlZ3 + dm_.GlZ4, 4);
    EXPECT_TRUE(msgs_.shown().empty());
}

TEST_F(Rights, ClientAccessListIsSortedAndDistinct) {
    // Client 9 is entered twice and out of order; the list has to come back as 3, 9. The row for
    // client 4 belongs to user 8 and must not appear.
    for (int kunde : {9, 3, 9})
        testsupport::mitGenannten(conn(), "VAKO027", Record{{"Mandant", 1}, {"LfdNr_VAKO005", 2}, {"LfdNr_VAKO001", kunde}});
    testsupport::mitGenannten(conn(), "VAKO027", Record{{"Mandant", 1}, {"LfdNr_VAKO005", 8}, {"LfdNr_VAKO001", 4}});
    loggedIn(2);
    // A stale entry, to show that building the 001 list also empties the 010 list.
    dm_.GlLiZugriff010 = QStringList{"x"};
    ASSERT_TRUE(A_Zugriffsliste_001(dm_));
    EXPECT_EQ(dm_.GlLiZugriff001, (QStringList{"3", "9"}));
    EXPECT_TRUE(dm_.GlLiZugriff010.isEmpty());
}

// ---- rights editor defaults -------------------------------------------------------------------

TEST(RightsDefaults, ByAccessLevelAndRestrictedNames) {
    struct Case { int level; QString name; Rechte expect; };
    // The flags stand in the order full access, read, change, write. For an ordinary name level 0
    // reads, 1 and 2 also change and write, 8 holds everything, and the other levels tried, 5 and
    // 99, get nothing. A restricted name such as Personal-Verwaltung gives nothing at level 2 and
    // everything at level 8.
    const Case cases[] = {
        {0, "Karteikarte", {0, 1, 0, 0}},       {1, "Karteikarte", {0, 1, 1, 1}},
        {2, "Karteikarte", {0, 1, 1, 1}},       {8, "Karteikarte", {1, 1, 1, 1}},
        {99, "Karteikarte", {0, 0, 0, 0}},      {5, "Karteikarte", {0, 0, 0, 0}},
        {2, "Personal-Verwaltung", {}},         {0, "Buchhaltung", {}},
        {8, "Personal-Verwaltung", {1, 1, 1, 1}}, {99, "Firmen-Stammdaten", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(defaultRechte(c.level, c.name), c.expect) << c.level << c.name.toStdString();
}

// Every right check in the sources names a function of the one list, so the editor has a row for it and
// a new administrator holds it. A check whose name the walk cannot read fails too, so none escapes.
TEST(RightsNames, EveryCheckInTheSourcesNamesAFunctionOfTheList) {
    // The path starts from a folder fixed at compile time, so the source tree must still be there
    // when the test runs.
    const QString src = QStringLiteral(QUORVIK_FIXTURES "/../../src");
    // The text between the quotes has to stay capture group 1 in every pattern built on this one,
    // because the walk reads captured(1). A prefix must not add a capturing group of its own.
    const QString lit = QStringLiteral(R"x((?:QStringLiteral\()?"([^"]*)")x");
    const QRegularExpression literal[] = {
        QRegularExpression(QStringLiteral(R"x(\babkCommand\(\s*"[^"]*",\s*)x") + lit),   // code-list menu commands
        QRegularExpression(QStringLiteral(R"x(\brightsCheck\(\s*)x") + lit),             // the contact search's check
    };
    // The argument is cut at the first comma or closing bracket, plus one bracket if it follows.
    // That keeps QStringLiteral("X") and QString() whole, but a bare "X" arrives with the bracket
    // of the call itself, which is taken off further down.
    const QRegularExpression calls[] = {
        QRegularExpression(QStringLiteral(R"x(\bFunktions_Zugriff\(\s*\w+\s*,\s*([^,)]+\)?))x")),
        QRegularExpression(QStringLiteral(R"x(\b(?:S|Step)::Right,\s*([^,}]+\)?))x")),   // menu commands
    };
    // what a caller hands on from elsewhere: the log-in's "any function", the menu's step, the search's check
    // and the code-list command's name (its callers are walked above)
    const QStringList weitergereicht{"QString()", "s.text", "funktion", "f", "QString::fromUtf8(right)"};
    const QStringList liste = funktionsListe();
    QStringList falsch, gesehen;
    auto pruefe = [&](const QString& name, const QString& wo) {
        gesehen << name;
        if (!liste.contains(name)) falsch << wo + ": " + name;
    };
    // The files are read completely before any is checked, since a constant may be defined in a
    // file that the walk reaches later.
    QMap<QString, QString> dateien;
    QDirIterator it(src, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        dateien.insert(QDir(src).relativeFilePath(file.fileName()), QString::fromUtf8(file.readAll()));
    }
    auto konstante = [&](const QString& name, const QString& text) {
        return QRegularExpression(QStringLiteral(R"x(\bconst QString )x") + QRegularExpression::escape(name) +
                                  QStringLiteral(R"x(\s*=\s*)x") + lit)
            .match(text);
    };
    for (auto d = dateien.cbegin(); d != dateien.cend(); ++d) {
        const QString& wo = d.key();
        const QString& text = d.value();
        for (const QRegularExpression& re : literal)
            for (auto m = re.globalMatch(text); m.hasNext();) pruefe(m.next().captured(1), wo);
        for (const QRegularExpression& call : calls) {
            for (auto m = call.globalMatch(text); m.hasNext();) {
                QString arg = m.next().captured(1).trimmed();
                // For a bare "X") there is one closing and no opening bracket, so the last
                // character goes. QStringLiteral("X") has one of each and stays as it is.
                if (arg.count(')') > arg.count('(')) arg.chop(1);   // the call's own closing bracket
                if (const auto l = QRegularExpression(QStringLiteral("^") + lit).match(arg); l.hasMatch()) {
                    pruefe(l.captured(1), wo);
                } else if (QRegularExpression(QStringLiteral("^k\\w+$")).match(arg).hasMatch()) {
                    // a constant: the file's own, else every one of that name in the sources
                    QStringList werte;
                    if (const auto k = konstante(arg, text); k.hasMatch()) {
                        werte << k.captured(1);
                    } else {
                        // With the same constant name in several files the walk can't tell which
                        // one is meant, so each value found has to be in the list.
                        for (const QString& t : dateien)
                            if (const auto k2 = konstante(arg, t); k2.hasMatch()) werte << k2.captured(1);
                    }
                    if (werte.isEmpty()) falsch << wo + ": " + arg;
                    for (const QString& w : werte) pruefe(w, wo);
                } else if (!weitergereicht.contains(arg)) {
                    falsch << wo + ": " + arg;
                }
            }
        }
    }
    EXPECT_TRUE(falsch.isEmpty()) << falsch.join("\n").toStdString();
    // Keeps the test from passing on nothing: an empty source folder or a pattern that no longer
    // matches would leave falsch empty too. These names have to turn up in the walk.
    for (const char* n : {"Objekte-Vw", "Spielplatz-Bericht", "Befund-Verwaltung", "Buchhaltung", "Objekt-Export"})
        EXPECT_TRUE(gesehen.contains(QString::fromUtf8(n))) << n << ": the walk missed a check";
}

TEST_F(Rights, EditorCreatesTheListWithDefaultsByLevelInBothApplications) {
    struct Case { int anwNr, level, rows, granted; };
    // Of the 28 functions 20 are readable at levels 0 and 2, so eight stay closed there; level 8
    // reads all 28 and level 99 none. The rows are created either way, and the application number
    // changes nothing. A new function in the list means new numbers here.
    const Case cases[] = {{2, 2, 28, 20}, {1, 2, 28, 20}, {2, 0, 28, 20}, {2, 99, 28, 0}, {1, 8, 28, 28}};
    dm_.GlServiceLogin = true;   // who sets up the first users holds every right
    int lfdNr = 10;
    for (const Case& c : cases) {
        // A fresh user for each case, so no rows exist yet. The first one is 11, whose stamp is
        // looked at after the loop.
        ++lfdNr;
        dm_.GlAnwNr = c.anwNr;
        // Reset for each case, so that this call has to set it and not the one before.
        dm_.GlModify = false;
        ASSERT_TRUE(Funktionsliste(dm_, editorUser(lfdNr, c.level)));
        const auto created = rows(lfdNr);
        EXPECT_EQ(created.size(), c.rows) << c.level;
        QStringList expected = funktionsListe();
        // A QMap hands out its keys sorted, so the list must be sorted as well before the two are
        // compared.
        expected.sort();
        EXPECT_EQ(QStringList(created.keys()), expected);
        int granted = 0;
        for (const Rechte& r : created) granted += (r.lesen == 1);
        EXPECT_EQ(granted, c.granted) << c.anwNr << "/" << c.level;
        EXPECT_TRUE(dm_.GlModify);
    }
    const auto stamped = conn().first("SELECT * FROM VAKO028 WHERE LfdNr_VAKO005=? ORDER BY LfdNr", {11});
    EXPECT_EQ(stamped->str("Funktion"), "Adress-Verwaltung") << "rows are created in list order";
    EXPECT_EQ(stamped->str("TreeTitle"), "Adress-Verwaltung");
    EXPECT_EQ(stamped->str("PersonalNr"), "011");
    EXPECT_EQ(stamped->toInt("Mandant"), 1);
    EXPECT_TRUE(stamped->dateTime("ErstDat").isValid());
}

TEST_F(Rights, EditorKeepsExistingRowsAndResetsThemOnlyAtLevelEight) {
    dm_.GlAnwNr = 2;
    dm_.GlServiceLogin = true;   // who sets up the administrators holds every right
    addRight(21, "objekte-vw", 0);          // same name in other case: no second row
    addRight(21, "Eigene-Funktion", 0);     // names outside the list stay as they are
    addRight(22, "Karteikarte", 0);
    ASSERT_TRUE(Funktionsliste(dm_, editorUser(21, 8)));
    ASSERT_TRUE(Funktionsliste(dm_, editorUser(22, 2)));
    const auto admin = rows(21);
    // Two rows were there before: objekte-vw stands for the list's Objekte-Vw and is not made
    // again, Eigene-Funktion comes on top. That makes the list plus one.
    EXPECT_EQ(admin.size(), funktionsListe().size() + 1);
    EXPECT_EQ(admin.value("objekte-vw"), (Rechte{1, 1, 1, 1}));
    EXPECT_EQ(admin.value("Eigene-Funktion"), (Rechte{0, 0, 0, 0}));
    // The default at level 2 would be reading, changing and writing, but the row existed already
    // and the editor leaves it alone below level 8.
    EXPECT_EQ(rows(22).value("Karteikarte"), (Rechte{0, 0, 0, 0}));

    // changed by hand, then the editor opens again
    RechteZeile z;
    // The rights in z are not set, and saving them that way takes the four flags from the row, as
    // the next check shows.
    z.lfdNr = conn().scalar("SELECT LfdNr FROM VAKO028 WHERE LfdNr_VAKO005=? AND Funktion='Karteikarte'", {21}).toLongLong();
    z.bemerkung = "gesperrt";
    ASSERT_TRUE(speichereRecht(dm_, z).ok());
    EXPECT_EQ(rows(21).value("Karteikarte"), (Rechte{0, 0, 0, 0}));
    // Opening user 21 again undoes the change made by hand, because level 8 gets full rights each
    // time the editor opens. No rows are added by it.
    ASSERT_TRUE(Funktionsliste(dm_, editorUser(23, 8)) && Funktionsliste(dm_, zugriffsBenutzer(dm_, 21)));
    EXPECT_EQ(rows(21).value("Karteikarte"), (Rechte{1, 1, 1, 1}));
    EXPECT_EQ(rows(21).size(), funktionsListe().size() + 1);
}

// Two workstations open the rights of a user who has none at once: A has read which rows exist and holds
// its transaction when B does the same. Either serial order gives one row per function.
TEST_F(Rights, TheListOpenedOnTwoWorkstationsAtOnceIsMadeOnce) {
    const ZugriffsBenutzer u = editorUser(31, 2);
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    a->GlServiceLogin = true;
    testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](TDataModule01& ws) {
        ws.GlServiceLogin = true;
        return Funktionsliste(ws, u) ? WriteResult::saved() : WriteResult::failed(kZugriffErstellenFehler);
    });
    // Has to be set before A's call below: B starts when A reaches this point, after A has read
    // which rows exist and before it writes them.
    b.startetBei("rechte.gelesen");
    const bool erste = Funktionsliste(*a, u);
    const WriteResult zweite = b.ende();
    // If A never passed the halting point, the two would not have overlapped and the count below
    // would prove nothing.
    ASSERT_TRUE(b.gestartet());
    EXPECT_TRUE(erste);
    EXPECT_TRUE(zweite.ok());
    // Counted in SQL, since rows() would hide a function stored twice.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO028 WHERE LfdNr_VAKO005=?", {31}).toInt(), funktionsListe().size());
    a->connection->close();
}

TEST_F(Rights, SavedRowCarriesTheChangeStamp) {
    addRight(2, "Karteikarte", 0);
    dm_.GlNKz = "42";
    dm_.GlServiceLogin = true;
    RechteZeile z;
    z.lfdNr = conn().scalar("SELECT LfdNr FROM VAKO028").toLongLong();
    // Full access, read, change, write: reading and changing are granted, the other two not.
    z.rechte = {0, 1, 1, 0};
    z.bemerkung = "nur lesen und ändern";
    ASSERT_TRUE(speichereRecht(dm_, z).ok());
    const auto r = conn().first("SELECT * FROM VAKO028");
    EXPECT_EQ(r->toInt("Lesen"), 1);
    EXPECT_EQ(r->toInt("Aendern"), 1);
    EXPECT_EQ(r->str("Bemerkung"), "nur lesen und ändern");
    EXPECT_EQ(r->str("AendKenn"), "42");
    EXPECT_TRUE(dm_.GlModify);
}

// A row saved from the window keeps what another workstation saved into it since the window read it; a
// field both changed otherwise refuses the save and writes nothing.
TEST_F(Rights, ASavedRowKeepsWhatAnotherWorkstationWroteMeanwhile) {
    addRight(2, "Karteikarte", 0);
    const qint64 zeile = conn().scalar("SELECT LfdNr FROM VAKO028").toLongLong();
    // the row as the window shows it, with one field changed
    const auto geoeffnet = [&](TDataModule01& dm, const std::function<void(RechteZeile&)>& aendern) {
        dm.GlServiceLogin = true;
        const db::Row r = rechteZeilen(dm, 2).first();
        // The last member keeps the row as it was read. Saving can then tell a field changed in
        // the window from one changed by somebody else in the database.
        RechteZeile z{zeile, {r.toInt("Vollzugriff"), r.toInt("Lesen"), r.toInt("Aendern"), r.toInt("Schreiben")}, r.str("Bemerkung"),
                      gelesenesRecht(r)};
        aendern(z);
        return z;
    };
    // In the first case the window changes Bemerkung and the other workstation Lesen, so both
    // survive: 1 and "vom Fenster". In the second both write Bemerkung with different texts; the
    // window is refused, and Lesen 0 and "vom anderen" remain.
    const struct {
        const char* was;
        std::function<void(RechteZeile&)> inzwischen;   // none: nothing meanwhile
        bool gespeichert;
        int lesen;
        const char* bemerkung;
    } faelle[] = {
        {"another field changed meanwhile", [](RechteZeile& z) { z.rechte.lesen = 1; }, true, 1, "vom Fenster"},
        {"the same field changed otherwise", [](RechteZeile& z) { z.bemerkung = "vom anderen"; }, false, 0, "vom anderen"},
        {"nothing meanwhile", {}, true, 0, "vom Fenster"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        // The cases share one row, so each begins from the same state.
        conn().execute("UPDATE VAKO028 SET Lesen=?, Bemerkung=NULL", {0});
        // The window must read before the other workstation saves; read afterwards, its copy would
        // be up to date and there would be no conflict.
        const RechteZeile fenster = geoeffnet(dm_, [](RechteZeile& z) { z.bemerkung = "vom Fenster"; });
        if (f.inzwischen) {
            testsupport::ZweiterArbeitsplatz b(conn(), conn().params(),
                                               [&](TDataModule01& ws) { return speichereRecht(ws, geoeffnet(ws, f.inzwischen)); });
            // The other save is finished before the window saves, so what is tested is an outdated
            // copy, not two open transactions.
            b.starte(testsupport::ZweiterArbeitsplatz::Warten::BisZumEnde);
            ASSERT_TRUE(b.ende().ok()) << b.ende().message.toStdString();
        }
        // Taken after the other workstation's save, which may set its own stamp; a difference
        // later can then only come from the refused save.
        const QString vorher = conn().first("SELECT * FROM VAKO028")->str("AendDat");
        const WriteResult r = speichereRecht(dm_, fenster);
        EXPECT_EQ(r.ok(), f.gespeichert) << r.message.toStdString();
        const auto jetzt = conn().first("SELECT * FROM VAKO028");
        EXPECT_EQ(jetzt->toInt("Lesen"), f.lesen);
        EXPECT_EQ(jetzt->str("Bemerkung").toStdString(), f.bemerkung);
        if (f.gespeichert) continue;
        EXPECT_EQ(r.message, kInzwischenGeaendert.arg("Das Recht Karteikarte"));
        // The refusal also names the column in conflict, not just the function.
        EXPECT_EQ(r.field, "Bemerkung");
        EXPECT_EQ(jetzt->str("AendDat").toStdString(), vorher.toStdString()) << "nothing written";
    }
}

} // namespace

// Nobody changes the rights of a user above his own level, nor grants a right he does not hold himself on
// that function (full access holds every flag); taking a right away is always his to do. The service log-in
// may do all. What is refused writes nothing.
TEST_F(Rights, NobodyGrantsARightHeDoesNotHoldNorChangesAUserAboveHim) {
    addUser({.lfdNr = 1, .name = "Selbst", .zugriff = 2});
    addUser({.lfdNr = 2, .name = "Kollege", .zugriff = 1, .personalNr = "002"});
    addUser({.lfdNr = 3, .name = "Chefin", .zugriff = 8, .personalNr = "003"});
    loggedIn(1, "Selbst");
    dm_.GlZugriff = 2;
    // The cases below address the rows by the numbers noted here, which follow the order of
    // insertion. A row added in between would shift them.
    addRight(1, "Karteikarte", 1);            // 1: Lesen only
    addRight(1, "Objekte-Vw", 0, 1);          // 2: full access
    addRight(1, "Buchhaltung", 0);            // 3: nothing
    addRight(2, "Karteikarte", 0);            // 4
    addRight(2, "Buchhaltung", 0);            // 5
    addRight(3, "Karteikarte", 1, 1);         // 6
    addRight(2, "objekte-vw", 0);             // 7: the same function in another case
    addRight(1, "Personal-Verwaltung", 1);    // 8: the staff doors open to him
    struct Fall {
        const char* was;
        qint64 zeile;
        Rechte rechte;
        bool erlaubt;
    };
    // The cases run one after the other on the same rows, so their order counts. For row 4,
    // changing is refused because he only reads Karteikarte himself, and reading alone goes
    // through. Row 7 passes because his full access to Objekte-Vw covers the other spelling. The
    // last case takes his own Karteikarte right away, which a check after the loop builds on.
    const Fall faelle[] = {
        {"his own right he lacks", 3, {1, 1, 1, 1}, false},
        {"a colleague's right he lacks", 5, {0, 1, 0, 0}, false},
        {"a colleague's right beyond his own", 4, {0, 1, 1, 0}, false},
        {"a colleague's right he holds", 4, {0, 1, 0, 0}, true},
        {"anything, where he has full access", 7, {1, 1, 1, 1}, true},
        {"the administrator's right taken away", 6, {0, 0, 0, 0}, false},
        {"his own right taken away", 1, {0, 0, 0, 0}, true},
    };
    // Puts the flags of every row into one string, so a refused save that touched some other row
    // would be noticed as well.
    const auto stand = [&] {
        QStringList s;
        for (const db::Row& r : conn().select("SELECT LfdNr, Vollzugriff, Lesen, Aendern, Schreiben FROM VAKO028 ORDER BY LfdNr"))
            s << QStringList{r.str("LfdNr"), r.str("Vollzugriff"), r.str("Lesen"), r.str("Aendern"), r.str("Schreiben")}.join('/');
        return s.join('|');
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const QString vorher = stand();
        const WriteResult r = speichereRecht(dm_, RechteZeile{f.zeile, f.rechte, {}});
        if (f.erlaubt) {
            EXPECT_TRUE(r.ok()) << r.message.toStdString();
            continue;
        }
        // A refusal is told apart from a failed write, and its message starts like the one of the
        // rights check.
        EXPECT_TRUE(r.isRefused()) << r.message.toStdString();
        EXPECT_TRUE(r.message.startsWith("Berechtigung:")) << r.message.toStdString();
        EXPECT_EQ(stand(), vorher) << "nothing written";
    }
    // raised to the administrator's level he changes the administrator's rows; the service log-in grants anything
    conn().execute("UPDATE VAKO005 SET Zugriff=? WHERE LfdNr=?", {8, 1});
    // Only the stored level was raised, dm_.GlZugriff still says 2. The save passes, so the level
    // that counts is the one in VAKO005.
    EXPECT_TRUE(speichereRecht(dm_, RechteZeile{6, {0, 0, 0, 0}, {}}).ok());
    // Level 8 alone does not let him grant: his own Karteikarte right went in the last case of the
    // loop.
    EXPECT_FALSE(speichereRecht(dm_, RechteZeile{6, {0, 1, 0, 0}, {}}).ok()) << "a right he does not hold himself";
    dm_.GlServiceLogin = true;
    // Row 5 is Buchhaltung, where his own row has no flag; the service log-in grants full access
    // there all the same.
    EXPECT_TRUE(speichereRecht(dm_, RechteZeile{5, {1, 1, 1, 1}, {}}).ok());
    EXPECT_EQ(rows(2).value("Buchhaltung"), (Rechte{1, 1, 1, 1}));
}
