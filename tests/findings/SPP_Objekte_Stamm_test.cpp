/*
 * Runs the object catalogue's save, list, search, read, delete and picture calls against a real
 * test database holding seven fixed rows of VAKO030. The fixture seeds the rows and keeps one
 * SPPObjekteStamm on the shared data module; a test fills an input and a context, calls it, then
 * reads the table back through the same connection. Row numbers, groups and counts in the
 * expectations all follow from that seed, so changing a seeded row shifts them. The
 * two-workstation test builds its own catalogue objects instead, because there each side needs its
 * own connection.
 */
#include "findings/SPP_Objekte_Stamm.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "contacts/EinfuegenScheitert.h"
#include "support/Kunde.h"
#include "support/OrphanCheck.h"
#include "support/Baumpruefung.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include "findings/SPP_Befunde.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/Testaufbau.h"

using namespace findings;
using core::Record;

namespace {

// Head rows 5 "Schaukel" (sub-rows 6, 7; templates 8, 9) and 20 "Rutsche" (no rows below); template 30
// hangs below sub-row 6. Row numbers are taken on purpose below the ones a save hands out.
class Katalog030 : public testsupport::VakoDbTest {
protected:
    // The base SetUp has to come first since the rows go in through conn(). A fatal failure there
    // only returns from that function, hence the explicit check before seeding.
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        zeile(5, 5, 1, 0, "Schaukel", "Schaukel", "Pendelschaukel mit Brettsitz");
        zeile(6, 5, 2, 0, "Nestschaukel", "Schaukel", "Korb aus Geflecht");
        zeile(7, 5, 2, 0, "Doppelschaukel", "Schaukel", "");
        zeile(8, 5, 3, 1, "Kette verschlissen", "Schaukel", "");
        zeile(9, 5, 3, 1, "Sitz gebrochen", "Schaukel", "");
        zeile(20, 20, 1, 0, "Rutsche", "Rutsche", "Übergangsstück aus Edelstahl");
        zeile(30, 6, 3, 1, "Seil gerissen", "Schaukel", "");
        // Group 99 exists in no row. A save that took its group from this global instead of the
        // context would miss the expected 5 or 31.
        dm().GlGruppe = 99;   // left over from another window
    }
    // A head row carries its own number as Gruppe, while other rows carry the number of the row
    // they hang under, so template 30 has Gruppe 6 and not 5. The plural text is the name plus
    // "n", which the change test relies on.
    void zeile(int nr, int gruppe, int bild, int befund, const QString& name, const QString& klasse, const QString& lang) {
        testsupport::mitGenannten(conn(), "VAKO030", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"TreeImageIndex", bild},
                                                     {"Befund", befund}, {"TreeTitle", name}, {"ObjektBezeichnung", name},
                                                     {"ObjektKlasse", klasse}, {"Langtext1", lang}, {"ObjektBezeichnungM", name + "n"}});
    }
    // Keeps the order of the query, so comparing with a list checks the sorting as well as the
    // selection.
    QList<int> nummern(const core::GridQuery& q) {
        QList<int> out;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) out << r.toInt("LfdNr");
        return out;
    }
    // Dereferences the result directly: the row must exist, so check the save's result before
    // calling this with its key.
    db::Row satz(int nr) { return *conn().first("SELECT * FROM VAKO030 WHERE LfdNr=?", {nr}); }
    // Puts the same text into search name and description. A blank or overlong such therefore
    // affects both fields at once.
    static KatalogEingabe eingabe(const QString& such, const QString& klasse) {
        KatalogEingabe e;
        e.TreeTitle = such;
        e.ObjektKlasse = klasse;
        e.ObjektBezeichnung = such;
        return e;
    }
    // Stands in for the yes/no question about an empty class. The counter is captured as a pointer
    // and must outlive the returned function; without one the question is answered but not
    // counted.
    static std::function<bool()> antwort(bool ja, int* gefragt = nullptr) {
        return [ja, gefragt] {
            if (gefragt) ++*gefragt;
            return ja;
        };
    }
    // Initialised while the fixture is constructed, before SetUp runs. Path settings changed on
    // dm() later in a test still reach it, which the picture tests need.
    SPPObjekteStamm stamm_{dm()};
};

TEST_F(Katalog030, NewRowOnTheTopLevelIsItsOwnHeadRow) {
    KatalogKontext k;
    k.neu = true;
    k.gruppe = 5;   // the group shown before; a new top-level class ignores it
    k.neueHauptklasse = true;
    const KatalogErgebnis r = stamm_.speichern(eingabe("Wippe", "Wippe"), k, antwort(false));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // The highest seeded number is 30, so the new row gets 31, and as a head row it gets the same
    // number as its group.
    EXPECT_EQ(r.key, 31) << "the highest number of the table plus one";
    EXPECT_EQ(r.gruppe, 31);
    const db::Row s = satz(31);
    EXPECT_EQ(s.toInt("TreeImageIndex"), 1);
    EXPECT_EQ(s.toInt("Befund"), 0);
    EXPECT_EQ(s.toInt("Gruppe"), 31);
    EXPECT_EQ(s.toInt("Mandant"), 1);
    // Classes sort as Rutsche (20), Schaukel (5), Wippe (31), which is why the numbers are not
    // ascending.
    EXPECT_EQ(nummern(stamm_.liste(0, 0, "")), (QList<int>{20, 5, 31})) << "by class name, then name";
}

TEST_F(Katalog030, SubRowOnLevelOneHangsBelowTheHeadRow) {
    KatalogKontext k;
    k.neu = true;
    k.ebene = 1;
    k.gruppe = 5;
    KatalogEingabe e = eingabe("Vogelnest", "Schaukel");
    e.Langtext1 = "Ø 1,20 m";
    const KatalogErgebnis r = stamm_.speichern(e, k, antwort(false));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.gruppe, 5);
    const db::Row s = satz(int(r.key));
    EXPECT_EQ(s.toInt("TreeImageIndex"), 2);
    EXPECT_EQ(s.toInt("Gruppe"), 5);
    EXPECT_EQ(s.str("Langtext1"), "Ø 1,20 m");
    // Doppelschaukel (7), Nestschaukel (6), then the new Vogelnest. Templates 8 and 9 also have
    // Gruppe 5 and are kept out although the group matches.
    EXPECT_EQ(nummern(stamm_.liste(1, 5, "")), (QList<int>{7, 6, int(r.key)})) << "templates are not listed";
}

TEST_F(Katalog030, ChangingARowKeepsItsGroupAndPluralTexts) {
    // neu stays unset here, so lfdNr decides which row is written; the unchanged count of 7 at the
    // end shows that no second row was added.
    KatalogKontext k;
    k.lfdNr = 6;
    k.ebene = 1;
    k.gruppe = 5;
    const KatalogErgebnis r = stamm_.speichern(eingabe("Nestschaukel groß", "Schaukel"), k, antwort(false));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.key, 6);
    EXPECT_EQ(r.gruppe, 5);
    const db::Row s = satz(6);
    EXPECT_EQ(s.str("TreeTitle"), "Nestschaukel groß");
    // The two literals join to "Nestschaukeln", the seeded plural of the old name. The save has to
    // leave columns alone that the input does not carry.
    EXPECT_EQ(s.str("ObjektBezeichnungM"), "Nestschauke" "ln") << "not part of the window";
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO030").toInt(), 7);
}

TEST_F(Katalog030, InputCheckShowsEveryLineInOneBox) {
    // fragen is how often the class question must be asked: once when the class is empty, even if
    // the name is missing too, and not at all when a class is given. In the last case the name is
    // only blanks, which counts as missing, and the yes removes the class line from the message.
    struct Fall {
        const char* such;
        const char* klasse;
        bool neueKlasse;
        QString meldung;
        int fragen;
    } faelle[] = {
        {"", "", false, "Eingabe-FEHLER:\r\n\r\n" + kKeineObjektbezeichnung + "\r\n" + kKeineObjektklasse, 1},
        {"", "Schaukel", false, "Eingabe-FEHLER:\r\n\r\n" + kKeineObjektbezeichnung, 0},
        {"Wippe", "", false, "Eingabe-FEHLER:\r\n\r\n" + kKeineObjektklasse, 1},
        {"  ", "", true, "Eingabe-FEHLER:\r\n\r\n" + kKeineObjektbezeichnung, 1},
    };
    for (const Fall& f : faelle) {
        KatalogKontext k;
        k.neu = true;
        // Counted afresh for each case, as the expected number applies to a single save.
        int gefragt = 0;
        const KatalogErgebnis r = stamm_.speichern(eingabe(f.such, f.klasse), k, antwort(f.neueKlasse, &gefragt));
        EXPECT_TRUE(r.isRefused()) << f.such << "/" << f.klasse;
        EXPECT_EQ(r.message, f.meldung) << f.such << "/" << f.klasse;
        EXPECT_EQ(gefragt, f.fragen);
    }
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO030").toInt(), 7) << "nothing stored";
}

TEST_F(Katalog030, EmptyClassAcceptedMakesTheRowItsOwnHead) {
    KatalogKontext k;
    k.neu = true;
    k.ebene = 1;
    k.gruppe = 5;
    const KatalogErgebnis r = stamm_.speichern(eingabe("Seilbahn", ""), k, antwort(true));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // With the question answered yes, the row's own number wins over level 1 and group 5 from the
    // context.
    EXPECT_EQ(satz(int(r.key)).toInt("Gruppe"), int(r.key));
}

TEST_F(Katalog030, FailedSaveIsReportedNotSwallowed) {
    KatalogKontext k;
    k.neu = true;
    k.neueHauptklasse = true;
    // 31 is the number the next save will hand out (30 plus 1). If the seed gets a higher row,
    // this number must follow or the insert will no longer fail.
    testsupport::einfuegenScheitert(conn(), "VAKO030", "LfdNr", 31);
    const KatalogErgebnis r = stamm_.speichern(eingabe("Wippe", "Wippe"), k, antwort(false));
    // A database error counts as failed, whereas input the save will not accept counts as refused,
    // as the overlong name below shows. Callers can tell the two apart.
    EXPECT_TRUE(r.isFailed());
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO030").toInt(), 7);

    // a search name longer than its column is refused, not cut
    const KatalogErgebnis lang = stamm_.speichern(eingabe(QString(40, 'x'), "Wippe"), k, antwort(false));
    EXPECT_TRUE(lang.isRefused());
}

TEST_F(Katalog030, SearchFindsNameOrLongTextInAnyCase) {
    // Hits come from the name ("schauk") or from the long text ("BRETTSITZ", "geflecht"). The
    // umlaut pair matters because SQLite's built-in case folding covers ASCII only, so "übergang"
    // would not find "Übergangsstück" by that alone.
    struct Fall {
        int ebene, gruppe;
        const char* such;
        QList<int> erwartet;
    } faelle[] = {
        {0, 0, "schauk", {5}},
        {0, 0, "BRETTSITZ", {5}},
        {0, 0, "übergang", {20}},
        {0, 0, "ÜBERGANG", {20}},
        {0, 0, "50%", {}},
        {1, 5, "geflecht", {6}},
        {1, 5, "SCHAUKEL", {7, 6}},
    };
    for (const Fall& f : faelle) EXPECT_EQ(nummern(stamm_.liste(f.ebene, f.gruppe, f.such)), f.erwartet) << f.such;
    // Matches template 9, "Sitz gebrochen". Row 5 has "Brettsitz" in its long text but is no
    // template, and template 30 belongs to group 6, so neither appears in these two lists.
    EXPECT_EQ(nummern(stamm_.befunde(5, "SITZ")), (QList<int>{9}));
    EXPECT_EQ(nummern(stamm_.befunde(5, "")), (QList<int>{8, 9}));
}

TEST_F(Katalog030, ReadingFindsClassRowsOnly) {
    EXPECT_TRUE(stamm_.satz(6).has_value());
    EXPECT_FALSE(stamm_.satz(8).has_value()) << "a template is no class row";
    EXPECT_FALSE(stamm_.satz(99).has_value());
    QStringList namen;
    for (const db::Row& r : stamm_.klassenNamen()) namen << r.str("ObjektBezeichnung");
    // Only the head rows' names come back, sorted; sub-rows such as Nestschaukel are left out.
    EXPECT_EQ(namen, (QStringList{"Rutsche", "Schaukel"}));
}

TEST_F(Katalog030, DeletingAHeadRowTakesEverythingBelowInOneGo) {
    // The preview counts two levels down: sub-rows 6 and 7, then templates 8 and 9 of the head row
    // plus 30 below sub-row 6.
    const KatalogLoeschung l = stamm_.loeschung(5);
    EXPECT_EQ(l.unterSaetze, 2);
    EXPECT_EQ(l.vorlagen, 3) << "the template below sub-row 6 too";
    EXPECT_TRUE(loeschFrage030("Schaukel", 5, l.unterSaetze, l.vorlagen).contains("2 Unter-Sätze und 3 Befund-Vorlagen"));
    // Points at sub-row 6, not at the deleted head row, so the link is cleared only if the
    // deletion also handles references to rows further down.
    testsupport::mitGenannten(conn(), "VAKO011", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO030", 6}, {"Text", "Vorlage"}});
    // material class 6's entry and document share the number and stay with it
    testsupport::mitGenannten(conn(), "VAKO011", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO030", 6}, {"Zuordnung1", "MATERIAL"}});
    testsupport::mitGenannten(conn(), "VAKO091", core::Record{{"LfdNr", 3}, {"LfdNr_VAKO030", 6}, {"Zuordnung1", "MATERIAL"}});
    QTemporaryDir lager;
    dm().paths.sTableDirPic = lager.path();
    // One picture belongs to a row that goes, the other to Rutsche, which stays. Both are needed
    // to show that only the deleted rows' files are moved.
    for (const char* n : {"OS030_6.jpg", "OS030_20.jpg"}) {
        QFile datei(QDir(lager.path()).filePath(n));
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    }
    const testsupport::OrphanCheck waisen(conn());
    const core::WriteResult r = stamm_.loeschen(5);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(waisen.newOrphans(), QStringList());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO011 WHERE LfdNr_VAKO030 IS NULL").toInt(), 1) << "the entry stays";
    EXPECT_EQ(conn().scalar("SELECT LfdNr_VAKO030 FROM VAKO011 WHERE LfdNr=?", {2}).toInt(), 6);
    EXPECT_EQ(conn().scalar("SELECT LfdNr_VAKO030 FROM VAKO091 WHERE LfdNr=?", {3}).toInt(), 6);
    // entryList does not descend into subfolders, so the file moved to geloescht is not listed
    // here and is checked separately.
    EXPECT_EQ(QDir(lager.path()).entryList(QDir::Files), QStringList{"OS030_20.jpg"});
    EXPECT_TRUE(QFile::exists(QDir(lager.path()).filePath("geloescht/OS030_6.jpg")));
    // Here key is the number of deleted rows, not a row number: 5, 6, 7, 8, 9 and 30 make six,
    // leaving one of the seven.
    EXPECT_EQ(r.key, 6);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO030").toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT LfdNr FROM VAKO030").toInt(), 20);

    const KatalogLoeschung allein = stamm_.loeschung(20);
    EXPECT_EQ(allein.unterSaetze + allein.vorlagen, 0);
    EXPECT_FALSE(loeschFrage030("Rutsche", 20, 0, 0).contains("Unter-Sätze"));
}

// One workstation deletes head row 5 with everything below while the other saves a new row under sub-row 6,
// the second starting at the first's step. A row saved first goes with the deletion, one saved after finds
// its parent gone: no row stays under a deleted one.
TEST_F(Katalog030, NoNewRowStaysUnderADeletedOne) {
    for (const bool loeschenZuerst : {true, false}) {
        SCOPED_TRACE(loeschenZuerst);
        // The pass before has committed its deletion, so the tree is built again for the second
        // order.
        conn().execute("DELETE FROM VAKO030");
        zeile(5, 5, 1, 0, "Schaukel", "Schaukel", "");
        zeile(6, 5, 2, 0, "Nestschaukel", "Schaukel", "");
        zeile(7, 5, 2, 0, "Doppelschaukel", "Schaukel", "");
        zeile(8, 5, 3, 1, "Kette verschlissen", "Schaukel", "");
        zeile(20, 20, 1, 0, "Rutsche", "Rutsche", "");
        // Works on the workstation passed in, not on stamm_, so that each side uses its own
        // connection. The result is turned into a WriteResult to give both operations the same
        // return type.
        const auto neu = [&](core::TDataModule01& ws) {
            KatalogKontext k;
            k.neu = true;
            k.ebene = 2;
            k.gruppe = 6;
            return core::WriteResult(SPPObjekteStamm(ws).speichern(eingabe("Korbnetz", "Schaukel"), k, antwort(false)));
        };
        const auto loeschen = [&](core::TDataModule01& ws) { return SPPObjekteStamm(ws).loeschen(5); };
        const auto a = testsupport::workstation(conn().params(), "A");
        ASSERT_TRUE(a);
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& ws) { return loeschenZuerst ? neu(ws) : loeschen(ws); });
        // The named step must be one the first operation passes through: the deletion reaches
        // katalog.geloescht, the save katalog.elternGeprueft.
        b.startetBei(loeschenZuerst ? "katalog.geloescht" : "katalog.elternGeprueft");
        const core::WriteResult erste = loeschenZuerst ? loeschen(*a) : neu(*a);
        const core::WriteResult zweite = b.ende();
        // Without this check a step name that is never reached would go unnoticed, and the two
        // operations would not have overlapped at all.
        ASSERT_TRUE(b.gestartet());
        ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
        // Only the save can be turned away, when its parent is already gone. A deletion that comes
        // second succeeds and takes the new row along.
        if (loeschenZuerst) EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
        else EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO030 WHERE LfdNr<>?", {20}).toInt(), 0) << "only Rutsche stays";
        EXPECT_EQ(testsupport::baumFehler(conn(), "VAKO030", true).join("; ").toStdString(), "");
        a->connection->close();
    }
}

TEST_F(Katalog030, DeletionThatFailsLeavesEveryRow) {
    // a row below that the delete cannot remove: the whole deletion rolls back
    if (conn().engine() == db::Engine::SQLite) {
        // Row 30 lies two levels below the head row, so a deletion that did not run in one
        // transaction could already have removed other rows when the trigger stops it.
        conn().exec(testsupport::testaufbau("CREATE TRIGGER bleibt BEFORE DELETE ON VAKO030 WHEN OLD.LfdNr=30 BEGIN SELECT RAISE(ABORT,'bleibt'); END"));
    } else {
        // PostgreSQL needs a function for the trigger. RETURN OLD lets the other rows be deleted;
        // returning NULL from a BEFORE DELETE trigger would silently skip them.
        conn().exec(testsupport::testaufbau("CREATE FUNCTION bleibt() RETURNS trigger AS $$ BEGIN IF OLD.lfdnr=30 THEN RAISE EXCEPTION 'bleibt'; END IF; "
                    "RETURN OLD; END $$ LANGUAGE plpgsql"));
        conn().exec("CREATE TRIGGER bleibt BEFORE DELETE ON VAKO030 FOR EACH ROW EXECUTE FUNCTION bleibt()");
    }
    EXPECT_FALSE(stamm_.loeschen(5).ok());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO030").toInt(), 7);
}

TEST_F(Katalog030, PictureFileGoesFromStoreAndLocalCopy) {
    QTemporaryDir lager, lokal;
    dm().paths.sTableDirPic = lager.path();
    dm().paths.sTableDirPic_Lok = lokal.path();
    const QString name = SPPObjekteStamm::bildName(5);
    EXPECT_EQ(name, "OS030_5.jpg");
    EXPECT_EQ(stamm_.bildDateiLoeschen(name).message, kBildFehlt) << "nothing in the store yet";
    // The file is placed under the same name in both folders, since one call has to remove both
    // copies.
    for (const QTemporaryDir* d : {&lager, &lokal}) {
        QFile datei(QDir(d->path()).filePath(name));
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(stamm_.bildEintragen(5, name).ok());
    EXPECT_EQ(satz(5).str("BildNr"), name);
    EXPECT_TRUE(stamm_.bildDateiLoeschen(name).ok());
    EXPECT_FALSE(QFile::exists(QDir(lager.path()).filePath(name)));
    EXPECT_FALSE(QFile::exists(QDir(lokal.path()).filePath(name)));
}

} // namespace

// Class and device are found by their titles: a title typed with a blank look-alike, a blank letter or a
// control character is refused naming field and character; a title stored before, left as read, saves.
TEST_F(Katalog030, ATitleTypedHoldsWhatAKeyMayHold) {
    for (const char32_t c : {char32_t(0xA0), char32_t(0x202F), char32_t(0x3000), char32_t(0x3164), char32_t(0x2800), char32_t(0x01), char32_t(0x85)})
        for (const char* spalte : {"TreeTitle", "ObjektBezeichnung", "ObjektKlasse"}) {
            // Pads the code to four hex digits as the message writes it: 0xA0 becomes U+00A0, 0x01
            // becomes U+0001.
            const QString code = QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
            SCOPED_TRACE(code.toStdString() + " " + spalte);
            KatalogKontext k;
            k.neu = true;
            k.ebene = 1;
            k.gruppe = 5;
            KatalogEingabe e = eingabe("Kette B", "Schaukel");
            // The character sits in the middle of the word, so trimming the ends could not remove
            // it and hide the refusal.
            const QString falsch = QStringLiteral("Ke") + QString::fromUcs4(&c, 1) + QStringLiteral("tte");
            if (QLatin1String(spalte) == QLatin1String("TreeTitle")) e.TreeTitle = falsch;
            else if (QLatin1String(spalte) == QLatin1String("ObjektBezeichnung")) e.ObjektBezeichnung = falsch;
            else e.ObjektKlasse = falsch;
            const KatalogErgebnis r = stamm_.speichern(e, k, antwort(false));
            EXPECT_TRUE(r.isRefused());
            EXPECT_EQ(r.field, spalte);
            EXPECT_TRUE(r.message.contains(QStringLiteral("enthält ") + code)) << r.message.toStdString();
        }
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO030").toInt(), 7);
    KatalogKontext k;
    k.neu = true;
    k.ebene = 1;
    k.gruppe = 5;
    // The same title without the odd character saves, so the refusals above were due to the
    // character alone.
    ASSERT_TRUE(stamm_.speichern(eingabe("Kette B", "Schaukel"), k, antwort(false)).ok());
    // Written straight into the table, past the check in speichern, to get a stored title that
    // could not be typed today.
    zeile(40, 5, 2, 0, QStringLiteral("Netz\u00A0A"), "Schaukel", "");
    KatalogKontext alt;
    alt.lfdNr = 40;
    alt.ebene = 1;
    alt.gruppe = 5;
    // Hands over the row as it was read, against which the title counts as unchanged. Only
    // Langtext1 differs from it.
    alt.gelesen = {core::Record::fromRow(satz(40)), {}};
    KatalogEingabe e = eingabe(QStringLiteral("Netz\u00A0A"), "Schaukel");
    e.Langtext1 = "neu";
    const KatalogErgebnis r = stamm_.speichern(e, alt, antwort(false));
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(satz(40).str("Langtext1"), "neu");
}
