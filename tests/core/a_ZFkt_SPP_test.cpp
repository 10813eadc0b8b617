/*
 * Checks the SPP helper functions against a test database: walking the object tree, counting and
 * listing objects, small lookups, picture search, and the hint stored for an object. Each database
 * test fills the tables itself through the fixture or testsupport, calls the function with dm(),
 * and compares both the return value and the output arguments. Many output arguments start with a
 * marker text, so it shows whether a call clears, fills or leaves them. The hint is tested in
 * three layers: the SQL functions, then HinweisVw without a window, then TFrm_HinweisVw through
 * its buttons and keys. The message boxes go to msgs_, where an answer has to be queued before the
 * step that asks.
 */
#include "core/HinweisVw.h"
#include "core/HinweisVw_form.h"
#include "core/a_ZFkt_SPP.h"
#include "core/a_ZFkt_SPP_Hinweis.h"
#include "core/a_ZFkt_SPP_Pruefart.h"

#include "SppDb.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace core;

namespace {

// Playground 10 with objects 11 (removed for 8), 12 (removed), 13 (deleted), 14 (furniture) and
// 15 (a part of 11, third level).
class Tree : public SppDb {
protected:
    // The base SetUp has to run first because the rows are inserted through the database it
    // provides. Each object differs in one property, so a filter that goes wrong shows up as one
    // particular number in the lists below.
    void SetUp() override {
        SppDb::SetUp();
        platz(10);
        objekt(11, 10, {{"Dauer_Entf", 8}});
        objekt(12, 10, {{"Dauer_Entf", 9}});
        objekt(13, 10, {{"LoeDat", QDateTime(QDate(2023, 1, 2), QTime(8, 0))}});
        objekt(14, 10, {}, 3);
        zeile010(15, 11, 3, {});
    }
    // Starts with a leftover entry "alt" that none of the expected lists contains, so a search
    // that appended instead of replacing would fail. The returned count is compared with the list
    // size on each call.
    QStringList children(bool mitParent, QChar status, int maxTiefe, int start = 10) {
        QStringList li{"alt"};
        const int n = Find_Children(dm(), li, mitParent, status, maxTiefe, "VAKO010", start);
        EXPECT_EQ(n, li.size());
        return li;
    }
};

TEST_F(Tree, ChildrenAtEveryDepthWithFilters) {
    // Status '0' filters nothing, '1' drops 12 and 13, and '2' drops 11 as well. Object 15 still
    // appears under '2' although its parent 11 is filtered out, so a filtered object does not cut
    // off what hangs below it.
    EXPECT_EQ(children(true, '0', 9), QStringList({"10", "11", "12", "13", "14", "15"}));
    EXPECT_EQ(children(false, '0', 9), QStringList({"11", "12", "13", "14", "15"}));
    EXPECT_EQ(children(false, '1', 9), QStringList({"11", "14", "15"}));
    EXPECT_EQ(children(false, '2', 9), QStringList({"14", "15"}));
    // With depth 2 object 14 is missing as well as 15, although 14 hangs directly under 10. The
    // limit therefore does not simply count steps from the start.
    EXPECT_EQ(children(true, '0', 2), QStringList({"10", "11", "12", "13"}));
    EXPECT_EQ(children(true, '0', 9, 11), QStringList({"11", "15"}));
    // An unknown start gives an empty list even though the parent is asked for, and the leftover
    // "alt" is gone too.
    EXPECT_EQ(children(true, '0', 9, 99), QStringList());
}

TEST_F(Tree, DirectChildrenInTheRequestedOrder) {
    QStringList li;
    // The five are the parent 10 and its four direct children; 15 is left out because it belongs
    // to 11.
    EXPECT_EQ(Find_Children_SQL(dm(), li, true, '0', "VAKO010", 10, "Gruppe,LfdNr"), 5);
    EXPECT_EQ(li, QStringList({"10", "11", "12", "13", "14"}));
    EXPECT_EQ(Find_Children_SQL(dm(), li, false, '1', "VAKO010", 10), 2);
    EXPECT_EQ(li, QStringList({"11", "14"}));
    // a failing statement leaves the list alone
    EXPECT_EQ(Find_Children_SQL(dm(), li, true, '0', "VAKO010", 10, "KeineSpalte"), 0);
    // A return value of 0 can go with a filled list, here still the result of the call before, so
    // a caller has to go by the count.
    EXPECT_EQ(li, QStringList({"11", "14"}));
}

TEST_F(Tree, RootOfAChain) {
    // The way up is 15, 11, 10. A root is its own answer, and an unknown number gives 0.
    EXPECT_EQ(Find_Root(dm(), "VAKO010", 15, 4), 10);
    EXPECT_EQ(Find_Root(dm(), "VAKO010", 10, 4), 10);
    EXPECT_EQ(Find_Root(dm(), "VAKO010", 99, 4), 0);
    // a catalogue chain 100 <- 101 <- ... <- 111
    for (int n = 100; n <= 111; ++n)
        testsupport::mitGenannten(conn(), "VAKO030", {{"LfdNr", n}, {"Gruppe", n == 100 ? 100 : n - 1}, {"TreeTitle", QString::number(n)}});
    // Row 100 carries its own number as Gruppe, which ends the chain. The walk from 109 reaches
    // it, while 111 is eleven links away and gives 0 although a depth of 20 was passed.
    EXPECT_EQ(Find_Root(dm(), "VAKO030", 109, 20), 100);   // nine steps up
    EXPECT_EQ(Find_Root(dm(), "VAKO030", 111, 20), 0);     // more than ten
    EXPECT_EQ(Find_Root(dm(), "VAKO030", 105, 1), 102);    // past the depth: the Gruppe reached
    QStringList li;
    // A depth of -1 sets no limit: all three levels below 108 are found, and 108 itself is left
    // out because the parent is not wanted.
    EXPECT_EQ(Find_Children(dm(), li, false, '0', -1, "VAKO030", 108), 3);
    EXPECT_EQ(li, QStringList({"109", "110", "111"}));
}

TEST_F(Tree, ObjectCountsAndNames) {
    // The four match the direct children 11 to 14, without 15 below 11. The two match 11 and 14,
    // the ones that status '1' keeps in the tree searches.
    EXPECT_EQ(SQL_AnzObjekte(dm(), "VAKO010", 10, 0), 4);
    EXPECT_EQ(SQL_AnzObjekte(dm(), "VAKO010", 10, 1), 2);
    QString platzName, objektName;
    EXPECT_EQ(Objekt_Name(dm(), 11, platzName, objektName), "Platz: Objekt 10\r\nObjekt :Objekt 11");
    QString p2, o2;
    // For a playground only the first line is returned, with no line break after it. An unknown
    // number gives an empty text.
    EXPECT_EQ(Objekt_Name(dm(), 10, p2, o2), "Platz: Objekt 10");
    EXPECT_EQ(Objekt_Name(dm(), 99, p2, o2), "");
    EXPECT_EQ(SQL_Platzname(dm(), 10), "T10");
    // The tenant is switched in the middle of the test, so the order matters: the checks above run
    // as the tenant that owns the rows. Lies_Feld below still reads row 11 afterwards, so it does
    // not filter by tenant as SQL_Platzname does.
    dm().GlMandant = "2";
    EXPECT_EQ(SQL_Platzname(dm(), 10), "");   // another tenant's row
    EXPECT_EQ(Lies_Feld(dm(), "VAKO010", "Dauer_Entf", 11), "8");
    EXPECT_EQ(Lies_Feld(dm(), "VAKO010", "Dauer_Entf", 99), "");
}

TEST_F(Tree, ObjectListsByStatus) {
    // The block date makes 14 the object that status 2 finds below, and 16 is added with
    // Dauer_Entf 0 to set it apart from the removed ones.
    conn().execute("UPDATE VAKO010 SET SperrDatum=? WHERE LfdNr=?", {QDate(2024, 1, 1), 14});
    objekt(16, 10, {{"Dauer_Entf", 0}});
    // Sorting makes the comparison independent of the order in which the rows arrive. It sorts as
    // text, which is enough here because the numbers all have two digits.
    auto nummern = [](const db::Rows& rows) {
        QStringList out;
        for (const db::Row& r : rows) out << r.str("LfdNr");
        out.sort();
        return out;
    };
    // The third argument selects the level, so 14, created on level 3, cannot appear here. Object
    // 11 with Dauer_Entf 8 counts both as present here and as removed under status 3 below.
    EXPECT_EQ(nummern(SQL_VAKO010(dm(), 10, 2, 1)), QStringList({"11", "16"}));
    EXPECT_EQ(nummern(SQL_VAKO010(dm(), 10, 3, 2)), QStringList({"14"}));
    EXPECT_EQ(nummern(SQL_VAKO010(dm(), 10, 2, 3)), QStringList({"11", "12", "13"}));   // Dauer_Entf 0 only when deleted
    EXPECT_EQ(nummern(SQL_VAKO010(dm(), 0, 1, 0)), QStringList({"10"}));
    EXPECT_EQ(SQL_Objekt(dm(), 12).size(), 1);
    EXPECT_EQ(SQL_VAKO010_Einzel(dm(), 99).size(), 0);
    // The lookup of the unknown object 99 is included: finding nothing is not reported to the
    // user.
    EXPECT_TRUE(msgs_.texts().isEmpty());
}

TEST_F(SppDb, ClassNamesAndSmallLookups) {
    testsupport::mitGenannten(conn(), "VAKO033", {{"LfdNr", 1}, {"Gruppe", 1}, {"Klasse", "Schaukeln"}});
    testsupport::mitGenannten(conn(), "VAKO033", {{"LfdNr", 2}, {"Gruppe", 1}, {"Klasse", "Nestschaukel"}});
    QString h = "h", u = "u";
    // Class 2 belongs to Gruppe 1, so the first text comes from row 1 and the second from row 2
    // itself. Class 1 is its own group and therefore gives the same name twice.
    EXPECT_TRUE(SQL_OKlassen(dm(), 2, h, u));
    EXPECT_EQ(h, "Schaukeln");
    EXPECT_EQ(u, "Nestschaukel");
    EXPECT_TRUE(SQL_OKlassen(dm(), 1, h, u));
    EXPECT_EQ(h, "Schaukeln");
    EXPECT_EQ(u, "Schaukeln");
    QString h2 = "h", u2 = "u";
    // The result is true for an unknown class as well, and both texts keep their old values. A
    // caller cannot tell a miss from the return value.
    EXPECT_TRUE(SQL_OKlassen(dm(), 9, h2, u2));
    EXPECT_EQ(h2 + u2, "hu");

    // Without rows the result is 0, the same as if 0 were the highest stored value.
    EXPECT_EQ(SQL_Max(dm(), "VAKO011", "Ticket_1", MinMax::Max), 0);
    testsupport::mitGenannten(conn(), "VAKO011", {{"LfdNr", 1}, {"Ticket_1", 41}});
    testsupport::mitGenannten(conn(), "VAKO011", {{"LfdNr", 2}, {"Ticket_1", 7}});
    EXPECT_EQ(SQL_Max(dm(), "VAKO011", "Ticket_1", MinMax::Max), 41);
    EXPECT_EQ(SQL_Max(dm(), "VAKO011", "Ticket_1", MinMax::Min), 7);

    testsupport::mitGenannten(conn(), "VAKO030", {{"LfdNr", 5}, {"ObjektKlasse", "Rutsche"}, {"ObjektBezeichnung", "Rutsche"}});
    // The class is found regardless of case. An empty name gives 0 instead of matching some row.
    EXPECT_EQ(SQL_ObjektKlasseNr(dm(), "VAKO030", "RUTSCHE"), 5);
    EXPECT_EQ(SQL_ObjektKlasseNr(dm(), "VAKO030", ""), 0);
    testsupport::mitGenannten(conn(), "VAKO018", {{"LfdNr", 1}, {"LfdNr_VAKO010", 11}, {"SA", "ORMasch"}, {"Text", "2,5 m"}});
    EXPECT_EQ(SQL_VAKO018(dm(), 11, "ORMasch"), "2,5 m");
    EXPECT_EQ(SQL_VAKO018(dm(), 11, "OMass3"), "");
    testsupport::mitGenannten(conn(), "VAKO001", {{"LfdNr", 3}, {"SuchName", "Stadt Kiel"}, {"PLZS", "24103"}, {"AdrArt", "1000000000"}});
    EXPECT_EQ(SQL_KundenName(dm(), 3), "Stadt Kiel");
    // The argument is a LIKE pattern matched against AdrArt: "1000000000" fits "1%", while "_1%"
    // would need a 1 in the second place, where this value has a 0.
    EXPECT_EQ(a_ZFkt_SPP::SQL_VAKO001(dm(), "1%").size(), 1);
    EXPECT_EQ(a_ZFkt_SPP::SQL_VAKO001(dm(), "_1%").size(), 0);
}

// ---- inspection kinds, code list, pictures ----

struct Art {
    const char* eingabe;
    const char* kz;
    const char* name;
    const char* bem;
};

TEST(InspectionKinds, CodeNameAndRemarkByFirstLetter) {
    // Whole codes come before the first letter: "RDS" keeps its own meaning, but "RD" falls back
    // to the letter R and becomes "RK". "D" gives the same code as "RDS" but a different name.
    // Lower case is not folded, so "h" is unknown, and an empty input has a name of its own.
    const Art arten[] = {
        {"EA", "EA", "Erstabnahme", "Erstabnahme"},
        {"EX", "BE", "Externer Befund", "Externe Befundmeldung"},
        {"RDS", "RDS", "Rot.dynam. Standsicherh.", "Überprüfung einmastige Geräte"},
        {"R", "RK", "Routine/Sichtkontrolle", "Sichtkontrolle"},
        {"RD", "RK", "Routine/Sichtkontrolle", "Sichtkontrolle"},
        {"D", "RDS", "Rotationsdyn.Stands.", "Überprüfung einmastige Geräte"},
        {"HU", "HI", "Haupt-Untersuchung", "Haupt-Untersuchung"},
        {"M", "BM", "BÜRGER-Meldung", "Bürgermeldung"},
        {"V", "VK", "Visuelle-Kontrolle", ""},
        {"W", "WS", "Wirbelstrom-Kontrolle", "Überprüfung einmastige Geräte, Metall"},
        {"Y", "HYG", "Hygiene-Kontrolle", "Hygienekontrolle"},
        {"h", "", "unbekannte Kontrollart", ""},
        {"", "", "KEINE Kontrollart", ""},
    };
    for (const Art& a : arten) {
        // Adds the input to a failure message, since all rows share the same three checks.
        SCOPED_TRACE(a.eingabe);
        EXPECT_EQ(Plausi_PrfArtKZ(a.eingabe), QString::fromUtf8(a.kz));
        EXPECT_EQ(Plausi_PrfArt(a.eingabe), QString::fromUtf8(a.name));
        EXPECT_EQ(Plausi_PrfArtBem(a.eingabe), QString::fromUtf8(a.bem));
    }
}

TEST_F(SppDb, CodeListValues) {
    // Row 4 fills Schutz and the texts; row 5 below leaves Schutz null, to show that null and a
    // missing entry both read as 0.
    testsupport::mitGenannten(conn(), "VAKO058", {{"LfdNr", 1}, {"SA", "FI"}, {"Abk", "AtrArt"}, {"ArtLfdNr", 4}, {"Kurztext", "Hygiene"},
                                     {"ArtNr", "H4"}, {"Schutz", 2}});
    testsupport::mitGenannten(conn(), "VAKO058", {{"LfdNr", 2}, {"SA", "FI"}, {"Abk", "AtrArt"}, {"ArtLfdNr", 5}});
    EXPECT_EQ(SQL_SonderAtrArt(dm(), 4), 2);
    EXPECT_EQ(SQL_SonderAtrArt(dm(), 5), 0);   // null
    EXPECT_EQ(SQL_SonderAtrArt(dm(), 6), 0);   // no entry
    QString artnr = "x", text = "y";
    // SA and Abk are passed in a different case than stored and still match. Both output texts are
    // overwritten.
    EXPECT_EQ(SQL_VAKO058_Kurztext(dm(), "fi", "ATRART", 4, artnr, text), "Hygiene");
    EXPECT_EQ(artnr, "H4");
    EXPECT_EQ(text, "Hygiene");
    // Unlike SQL_OKlassen, a miss empties the output texts, so nothing from the previous call is
    // left in them.
    EXPECT_EQ(SQL_VAKO058_Kurztext(dm(), "FI", "AtrArt", 9, artnr, text), "");
    EXPECT_EQ(artnr + text, "");
}

TEST(Pictures, BothPatternsAtMost22EachWithADot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto touch = [&](const QString& name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch("S010_5.jpg");
    touch("s010_5.PNG");
    touch("S010_5");          // no extension: passed over
    touch("S010_55.jpg");     // another record
    // The numbers are padded to two digits, so that name order equals number order and the cut
    // after 22 falls exactly behind "S010_5_22.jpg".
    for (int i = 1; i <= 30; ++i) touch(QString("S010_5_%1.jpg").arg(i, 2, 10, QChar('0')));

    QStringList bilder{"alt"}, zeiten{"vorher"};
    // The 24 are the two files named exactly "S010_5" with an extension, whatever their case, and
    // the first 22 of the 30 numbered ones. The picture list is replaced, while the times are
    // added to the one entry already there, giving 25.
    EXPECT_EQ(Find_Picture(dir.path(), "S010_5", bilder, zeiten), 24);
    EXPECT_EQ(bilder.mid(0, 3), QStringList({"S010_5.jpg", "s010_5.PNG", "S010_5_01.jpg"}));
    EXPECT_EQ(bilder.last(), "S010_5_22.jpg");
    EXPECT_EQ(zeiten.size(), 25);   // appended to
    EXPECT_EQ(zeiten.first(), "vorher");
    EXPECT_EQ(Find_Picture(dir.filePath("fehlt"), "S010_5", bilder, zeiten), 0);
}

// ---- object hints ----

TEST_F(SppDb, HintIsInsertedChangedAndDeleted) {
    testsupport::zeilenDa(conn(), "VAKO010", {11, 12, 13});   // the objects the hints are of
    QString hinweis = "unverändert";
    // Without a stored hint the count is 0 and the text passed in stays as it was.
    EXPECT_EQ(SQL_ObjektHinweis(dm(), 11, hinweis), 0);
    EXPECT_EQ(hinweis, "unverändert");

    // The comma and the single quotes have to come back unchanged, so the text must reach the
    // database as a value and not break the statement.
    EXPECT_TRUE(SQL_WriteObjektHinweis(dm(), 11, "Kette prüfen, 'dringend'"));
    auto row = conn().first("SELECT * FROM VAKO014 WHERE SA_1='11'");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->str("SA_2"), "Hinweis_Befund");
    EXPECT_EQ(row->str("TreeTitle"), "Objekt-Hinweis");
    EXPECT_EQ(row->str("ErstKenn"), "1");
    EXPECT_EQ(row->toInt("Mandant"), 1);
    // AendDat stays null on insertion and is set only by the change further down, which is how the
    // two cases are told apart.
    EXPECT_TRUE(row->isNull("AendDat"));
    EXPECT_EQ(SQL_ObjektHinweis(dm(), 11, hinweis), 1);
    EXPECT_EQ(hinweis, "Kette prüfen, 'dringend'");

    EXPECT_TRUE(SQL_WriteObjektHinweis(dm(), 11, "Sand auffüllen"));
    row = conn().first("SELECT * FROM VAKO014 WHERE SA_1='11'");
    EXPECT_EQ(row->str("Einstellung"), "Sand auffüllen");
    EXPECT_FALSE(row->isNull("AendDat"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO014"), 1);

    // A text of 101 characters is one over the limit of 100. The write returns false and reports
    // one message.
    EXPECT_FALSE(SQL_WriteObjektHinweis(dm(), 11, QString(101, 'x')));   // too long: the old hint stays
    EXPECT_EQ(msgs_.texts(), QStringList{"Fehler <Hinw_014>:\r\n\r\nDie Verarbeitung \"Objekt-Hinweis\" meldet einen Fehler."});
    EXPECT_EQ(SQL_ObjektHinweis(dm(), 11, hinweis), 1);
    EXPECT_EQ(hinweis, "Sand auffüllen");

    // An empty text deletes an existing row but inserts one where none exists. Callers that want
    // no row must check first, as the dialog does when nothing is stored.
    EXPECT_TRUE(SQL_WriteObjektHinweis(dm(), 11, ""));
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO014"), 0);
    EXPECT_TRUE(SQL_WriteObjektHinweis(dm(), 12, ""));   // no row yet: an empty hint row
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO014 WHERE SA_1='12' AND Einstellung=''"), 1);
}

TEST_F(SppDb, HintDialogOpensWithStoredAndProposedHint) {
    testsupport::zeilenDa(conn(), "VAKO010", {11, 12, 13});   // the objects the hints are of
    ASSERT_TRUE(SQL_WriteObjektHinweis(dm(), 11, "alt"));
    // With both a stored and a proposed hint, the stored one goes into the first field and the
    // proposal into the second, together with the panel for taking it over.
    HinweisVw beide(dm(), 11, "neu");
    EXPECT_EQ(beide.memo1(), "alt");
    EXPECT_EQ(beide.memo2(), "neu");
    EXPECT_TRUE(beide.uebernahmeSichtbar());
    EXPECT_TRUE(beide.speichernAktiv());
    EXPECT_TRUE(beide.loeschenAktiv());
    beide.hinzufuegen();   // a line break although the label asks for none
    EXPECT_EQ(beide.memo1(), "alt\r\nneu");
    EXPECT_EQ(beide.memo2(), "");

    // With nothing stored the proposal goes straight into the first field, and there is nothing
    // left to take over.
    HinweisVw vorschlag(dm(), 12, "neu");
    EXPECT_EQ(vorschlag.memo1(), "neu");
    EXPECT_FALSE(vorschlag.uebernahmeSichtbar());
    EXPECT_FALSE(vorschlag.hinweisVorhanden());

    HinweisVw nichts(dm(), 12, "");
    EXPECT_EQ(nichts.memo1(), "");
    EXPECT_FALSE(nichts.speichernAktiv());
    EXPECT_FALSE(nichts.loeschenAktiv());
}

TEST_F(SppDb, HintDialogSavesAndDeletes) {
    testsupport::zeilenDa(conn(), "VAKO010", {11, 12, 13});   // the objects the hints are of
    ASSERT_TRUE(SQL_WriteObjektHinweis(dm(), 11, "alt"));
    QString h;
    {
        // The text change alone does not count as emptied by the user; only a key press before it
        // does. This keeps a stored hint from being deleted merely because the field was set to
        // empty.
        HinweisVw leerOhneTaste(dm(), 11, "");
        leerOhneTaste.memo1Geaendert("");
        EXPECT_TRUE(leerOhneTaste.speichern());   // emptied without the keyboard: kept
        EXPECT_EQ(SQL_ObjektHinweis(dm(), 11, h), 1);
        EXPECT_FALSE(leerOhneTaste.speichernAktiv());
    }
    {
        HinweisVw leer(dm(), 11, "");
        // Same steps as above plus the key press, and now saving the empty text removes the row.
        leer.tasteGedrueckt();
        leer.memo1Geaendert("");
        EXPECT_TRUE(leer.speichern());
        EXPECT_EQ(SQL_ObjektHinweis(dm(), 11, h), 0);
    }
    {
        HinweisVw ohne(dm(), 12, "");
        ohne.tasteGedrueckt();
        EXPECT_TRUE(ohne.speichern());   // nothing stored, nothing written
        EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO014"), 0);
    }
    // deleting asks; "Löschen" on an object without a hint still journals it
    testsupport::kundeWaehlen(dm(), 7);
    HinweisVw loeschen(dm(), 12, "");
    // The answer "No" is used up by the first call, which must leave neither a deletion nor a
    // journal row. The second call runs without a queued answer and goes through.
    msgs_.answerNext(platform::MsgAnswer::No);
    EXPECT_FALSE(loeschen.loeschen());
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO011"), 0);
    EXPECT_TRUE(loeschen.loeschen());
    EXPECT_EQ(msgs_.texts().last(), HinweisVw::frageLoeschen());
    // The journal row carries the object 12 and the customer 7 chosen above, so the customer must
    // be set before deleting.
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO011 WHERE SA='XXX' AND Text='Hinweis zu Objekt gelöscht' AND LfdNr_VAKO010=?"
                    " AND LfdNr_VAKO001=?", {12, 7}),
              1);
    ASSERT_TRUE(SQL_WriteObjektHinweis(dm(), 13, "weg"));
    HinweisVw vorhanden(dm(), 13, "");
    EXPECT_TRUE(vorhanden.loeschen());
    EXPECT_EQ(SQL_ObjektHinweis(dm(), 13, h), 0);
    // After deleting, the dialog itself is reset too: the field is empty and a second deletion is
    // not offered.
    EXPECT_EQ(vorhanden.memo1(), "");
    EXPECT_FALSE(vorhanden.loeschenAktiv());
}

TEST_F(SppDb, HintWindowTakesOverTheProposal) {
    testsupport::zeilenDa(conn(), "VAKO010", {11, 12, 13});   // the objects the hints are of
    ASSERT_TRUE(SQL_WriteObjektHinweis(dm(), 11, "alt"));
    TFrm_HinweisVw f(dm(), 11, "Kette prüfen", "Schaukel 11");
    EXPECT_EQ(f.windowTitle(), "Hinweis zu Objekt");
    // isHidden() is used because the window is not shown here, and isVisible() would be false for
    // its children in any case.
    EXPECT_FALSE(f.findChild<QWidget*>("PUebernahme")->isHidden());
    // This button replaces the stored text with the proposal, whereas hinzufuegen() appends it on
    // a new line.
    f.findChild<QPushButton*>("btnEintragen")->click();
    EXPECT_EQ(f.findChild<QPlainTextEdit*>("Memo1")->toPlainText(), "Kette prüfen");
    EXPECT_EQ(f.findChild<QPlainTextEdit*>("Memo2")->toPlainText(), "");
    auto* speichern = f.findChild<QPushButton*>("btnSpeichern");
    // click() does nothing on a disabled button, so without this check a failure would only show
    // up later as a wrong stored text.
    ASSERT_TRUE(speichern->isEnabled());
    speichern->click();
    EXPECT_FALSE(speichern->isEnabled());
    QString h;
    SQL_ObjektHinweis(dm(), 11, h);
    EXPECT_EQ(h, "Kette prüfen");
}

// A hint typed or taken over is not lost by "Ende", Escape or the close box: the window asks to save it
// ("Ja" and Enter save, "Nein" drops). Nothing changed: no question.
TEST_F(SppDb, HintWindowAsksBeforeAnUnsavedHintIsLost) {
    testsupport::zeilenDa(conn(), "VAKO010", {11, 12, 13});   // the objects the hints are of
    enum class Weg { Ende, Escape, Kreuz };
    struct Fall {
        const char* wie;
        Weg weg;
        bool tippen;
        const testsupport::Antwort* antwort;   // null: no question may come
        const char* danach;                    // the stored hint afterwards
    };
    // The indexes rely on the order yes, no, Enter in kJaNeinEnter.
    const testsupport::Antwort* ja = &testsupport::kJaNeinEnter[0];
    const testsupport::Antwort* nein = &testsupport::kJaNeinEnter[1];
    const testsupport::Antwort* enter = &testsupport::kJaNeinEnter[2];
    const Fall faelle[] = {{"Ende, Ja", Weg::Ende, true, ja, "alt neu"},
                           {"Escape, Nein", Weg::Escape, true, nein, "alt"},
                           {"Kreuz, Enter", Weg::Kreuz, true, enter, "alt neu"},
                           {"nichts getippt", Weg::Ende, false, nullptr, "alt"}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.wie);
        // Written again in each round, because a saved round leaves "alt neu" behind.
        ASSERT_TRUE(SQL_WriteObjektHinweis(dm(), 11, "alt"));
        TFrm_HinweisVw f(dm(), 11, "", "Schaukel 11");
        f.show();
        auto* memo = f.findChild<QPlainTextEdit*>("Memo1");
        // The typed text goes in at the cursor, so it has to stand at the end for "alt" and " neu"
        // to become "alt neu".
        memo->moveCursor(QTextCursor::End);
        if (fall.tippen) testsupport::tippe(memo, " neu");
        msgs_.clear();
        // The answer must be waiting before the window is closed, since the question comes up
        // during the closing step itself.
        if (fall.antwort) fall.antwort->naechste(msgs_);
        switch (fall.weg) {
        case Weg::Ende: f.findChild<QPushButton*>("btnEnde")->click(); break;
        case Weg::Escape: testsupport::taste(memo, Qt::Key_Escape); break;
        case Weg::Kreuz: f.close(); break;
        }
        // Compares the whole list, so a second question or an extra error message fails as well.
        // The window has to be gone after each answer, "Nein" included.
        EXPECT_EQ(msgs_.texts(), fall.antwort ? QStringList{HinweisVw::frageSpeichern()} : QStringList{});
        EXPECT_FALSE(f.isVisible());
        QString h;
        SQL_ObjektHinweis(dm(), 11, h);
        EXPECT_EQ(h, fall.danach);
    }
}

// A hint that cannot be stored (longer than 100 characters once a proposal is added) keeps "SPEICHERN"
// and the question on closing: nothing looks saved that is not.
TEST_F(SppDb, HintWindowKeepsARefusedHintUnsaved) {
    testsupport::zeilenDa(conn(), "VAKO010", {11, 12, 13});   // the objects the hints are of
    ASSERT_TRUE(SQL_WriteObjektHinweis(dm(), 11, QString(60, 'a')));
    TFrm_HinweisVw f(dm(), 11, QString(60, 'b'), "Schaukel 11");
    f.show();
    // Joining gives 60 + 2 + 60 = 122 characters with the line break, over the limit of 100,
    // although each part alone would fit.
    f.findChild<QPushButton*>("btnHinzufuegen")->click();
    auto* speichern = f.findChild<QPushButton*>("btnSpeichern");
    speichern->click();
    EXPECT_EQ(msgs_.texts().size(), 1);
    EXPECT_TRUE(speichern->isEnabled());
    // Drops the error message of the refused save, so that only the closing question is left to
    // compare.
    msgs_.clear();
    msgs_.answerNext(platform::MsgAnswer::No);
    f.findChild<QPushButton*>("btnEnde")->click();
    EXPECT_EQ(msgs_.texts(), QStringList{HinweisVw::frageSpeichern()});
    EXPECT_FALSE(f.isVisible());
}

} // namespace
