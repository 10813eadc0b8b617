/*
 * Drives the two picture panels as a user would, by their buttons and through BildVerwaltung, with
 * real files in a temporary folder. A recorder stands in for the windows they open: it notes each
 * call, creates the picture named in neuerName if there is one, and returns that name as the
 * import dialog's result. The panel then goes on as after a real take-over, and the tests look at
 * its labels, the recorded arguments, BildNr and the folder.
 */
#include "playgrounds/SPP_Objekte_2_Bilder_form.h"

#include "core/BildAblage.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "playgrounds/A_BildAnzeige.h"
#include "playgrounds/A_Picture_Import.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/Files.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace playgrounds;
using core::Record;
using platform::MsgAnswer;
using testsupport::kind;

namespace {

class BilderFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // The store and the active customer are set before ordner is worked out below, which
        // depends on the store.
        dm().paths.sTableDirPic = dir_.filePath("Pict_DB");
        testsupport::kundeWaehlen(dm(), 5);
        for (int n : {17, 18})
            testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", n}, {"LfdNr_VAKO001", 5}, {"ObjektArt", 2},
                                                         {"Gruppe", 4}, {"ObjektBezeichnung", "Schaukel"}, {"BildNr", ""}});
        // The customer's folder is named in the stored notation with backslashes; mapPath turns it
        // into a path that the file functions can use here.
        ordner = platform::mapPath(core::bildOrdnerFuerKunde(dm(), dm().paths.sTableDirPic, 5));
        QDir().mkpath(ordner);
        // The callbacks read the members when they are called, so a test can change bearbeitet
        // after the panel is set up.
        panel.rahmen.bearbeitet = [this] { return bearbeitet; };
        panel.rahmen.nachher = [this] { ++fertig; };
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            aufrufe << c;
            QVariantMap felder;
            // With no name set, the window is still accepted but returns no fields; the viewer
            // test runs this way.
            if (!neuerName.isEmpty()) {
                bild(neuerName);
                felder.insert("name_bild_neu", neuerName);
            }
            return core::WindowResult{core::WindowResult::Accepted, felder};
        });
    }
    void TearDown() override {
        // The recorder is shared by the whole program and holds a pointer to this fixture, so it
        // must go before the fixture does or a later window call would reach a dead object.
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    void bild(const QString& name) {
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(Qt::red);
        // Every picture is written as JPEG data, even under a name ending in .png. An assertion in
        // this helper ends only the helper, not the calling test.
        ASSERT_TRUE(img.save(QDir(ordner).filePath(name), "JPG"));
    }
    static ObjektBezug objekt(int n) {
        ObjektBezug b;
        b.lfdNr = n;
        b.platz = 4;
        b.objektArt = 2;
        b.platzName = "Stadtpark";
        b.objektName = "Schaukel";
        return b;
    }
    QString text(const char* name) { return kind<QLabel>(panel, name)->text(); }
    QString bildNr(int n) { return conn().scalar("SELECT BildNr FROM VAKO010 WHERE LfdNr=?", {n}).toString(); }
    QString tipp() { return kind<QWidget>(panel, "BildUpDown")->toolTip(); }
    void hoch() { kind<QToolButton>(panel, "BtnBildVor")->click(); }
    void runter() { kind<QToolButton>(panel, "BtnBildZurueck")->click(); }

    BilderPanel panel{dm_};
    QString ordner;
    bool bearbeitet = true;
    int fertig = 0;   // commands that ended in the form's browse state
    QString neuerName;
    QList<core::WindowCall> aufrufe;
    platform::ScriptedMessages msgs;
};

} // namespace

TEST_F(BilderFenster, ARecordWithoutPicturesShowsKeinBild) {
    panel.zeige(objekt(17));
    EXPECT_EQ(text("PBildText"), "kein Bild");
    EXPECT_EQ(text("LblZaehler"), "kein Bild");
    // isHidden tells whether the widget itself was hidden. The panel is never shown in these
    // tests, so isVisible would be false in either case.
    EXPECT_TRUE(kind<QWidget>(panel, "BildUpDown")->isHidden());
    EXPECT_FALSE(kind<QPushButton>(panel, "BtnAnzeige")->isEnabled());
}

TEST_F(BilderFenster, PagingStopsAtBothEndsWithAHintAndANewRecordStartsAtItsFirstPicture) {
    for (const char* n : {"S010_17.jpg", "S010_17_01.jpg", "S010_17_02.png", "S010_18.jpg", "S010_18_01.jpg"}) bild(n);
    panel.zeige(objekt(17));
    EXPECT_EQ(text("LblZaehler"), "Bild 1 von 3");
    EXPECT_TRUE(text("LblBild").startsWith("S010_17.jpg (vom: "));
    EXPECT_TRUE(kind<QPushButton>(panel, "BtnAnzeige")->isEnabled());
    EXPECT_FALSE(kind<QWidget>(panel, "BildUpDown")->isHidden());

    runter();
    // At the end of the row the index stays put and the tooltip gives the hint; the paging does
    // not wrap round.
    EXPECT_EQ(tipp(), "Erstes Bild der Reihe");
    EXPECT_EQ(panel.index(), 0);
    hoch();
    hoch();
    EXPECT_EQ(text("LblZaehler"), "Bild 3 von 3");
    // The .png is counted and can be reached by paging, but it is not displayed, and the viewer
    // button is switched off for it.
    EXPECT_EQ(text("PBildText"), "Bildfehler: S010_17_02.png");
    EXPECT_FALSE(kind<QPushButton>(panel, "BtnAnzeige")->isEnabled());
    hoch();
    EXPECT_EQ(tipp(), "letztes Bild, KEINE weiteren Bilder");
    EXPECT_EQ(panel.index(), 2);

    // The panel stands on index 2, which the next record with its two pictures does not have; the
    // position must start again at 0.
    panel.zeige(objekt(18));
    EXPECT_EQ(text("LblZaehler"), "Bild 1 von 2");
}

TEST_F(BilderFenster, TakeOverOutsideEditModeOpensNothing) {
    bearbeitet = false;
    panel.zeige(objekt(17));
    // The edit mode is checked before the window opens, so there is a message and no recorded
    // call.
    panel.BildVerwaltung('K');
    EXPECT_EQ(msgs.texts(), QStringList{kKeinBearbeitungsmodus});
    EXPECT_TRUE(aufrufe.isEmpty());
}

TEST_F(BilderFenster, TheFirstPictureNamesBildNrAndAFurtherOneIsAskedForAndShownFirst) {
    panel.zeige(objekt(17));
    neuerName = "S010_17.jpg";
    panel.BildVerwaltung('K');
    ASSERT_EQ(aufrufe.size(), 1);
    const core::WindowCall& c = aufrufe.first();
    // The arguments are read by position: the import window relies on this order, with the target
    // folder at 3, the proposed name without extension at 6 and the table at 7.
    EXPECT_EQ(c.className, kPictureImportWindow);
    EXPECT_EQ(c.args.value(0).toString(), "K");
    EXPECT_EQ(c.args.value(3).toString(), core::bildOrdnerFuerKunde(dm(), dm().paths.sTableDirPic, 5));
    EXPECT_EQ(c.args.value(6).toString(), "S010_17");
    EXPECT_EQ(c.args.value(7).toString(), "VAKO010");
    // SetUp left BildNr empty, so the first picture fills it; the second one further down must
    // leave it alone.
    EXPECT_EQ(bildNr(17), "S010_17.jpg");
    EXPECT_EQ(fertig, 1);
    EXPECT_EQ(text("LblZaehler"), "Bild 1 von 1");
    EXPECT_TRUE(msgs.shown().empty());

    neuerName = "S010_17_01.jpg";
    panel.BildVerwaltung('D');
    // No answer is scripted for this question and the dialog still opens, so an unscripted
    // question counts as agreed to.
    EXPECT_EQ(msgs.texts(), QStringList{kWeiteresBildFrage});
    EXPECT_EQ(aufrufe.value(1).args.value(6).toString(), "S010_17_01");
    // The list is read again and the panel jumps to the picture just taken over instead of staying
    // at the first.
    EXPECT_EQ(text("LblZaehler"), "Bild 2 von 2");
    EXPECT_EQ(panel.bildname(), "S010_17_01.jpg");
    EXPECT_EQ(bildNr(17), "S010_17.jpg");

    // The answer applies to the next question, so it has to be set before the command.
    msgs.answerNext(MsgAnswer::No);
    panel.BildVerwaltung('D');
    EXPECT_EQ(aufrufe.size(), 2) << "declined: no dialog";
    EXPECT_EQ(fertig, 2) << "and the form stays as it was";
}

TEST_F(BilderFenster, DeletingTheShownPictureReadsTheListAgain) {
    bild("S010_17.jpg");
    bild("S010_17_01.jpg");
    conn().execute("UPDATE VAKO010 SET BildNr=? WHERE LfdNr=?", {QStringLiteral("S010_17.jpg"), 17});
    panel.zeige(objekt(17));
    hoch();
    EXPECT_FALSE(kind<QPushButton>(panel, "BtnBildLoe")->isEnabled());
    // The buttons follow setzeBearbeitbar and not the bearbeitet callback, which is true already.
    // A click on a disabled button does nothing, so this must come first.
    panel.setzeBearbeitbar(true);
    kind<QPushButton>(panel, "BtnBildLoe")->click();
    EXPECT_EQ(msgs.texts(), QStringList{kLoeschFrage});
    EXPECT_FALSE(QFileInfo::exists(QDir(ordner).filePath("S010_17_01.jpg")));
    // The file is moved into the subfolder and not erased.
    EXPECT_EQ(QDir(ordner + "/geloescht").entryList(QDir::Files).size(), 1);
    EXPECT_EQ(text("LblZaehler"), "Bild 1 von 1");
    EXPECT_EQ(bildNr(17), "S010_17.jpg");
    EXPECT_EQ(fertig, 1);
}

TEST_F(BilderFenster, TheViewerGetsThePictureItsDateAndTheNames) {
    bild("S010_17.jpg");
    panel.zeige(objekt(17));
    kind<QPushButton>(panel, "BtnAnzeige")->click();
    ASSERT_EQ(aufrufe.size(), 1);
    EXPECT_EQ(aufrufe.first().className, kBildAnzeigeWindow);
    // The viewer is given the path in stored notation, so it is mapped before it is compared with
    // the real file.
    EXPECT_EQ(platform::mapPath(aufrufe.first().args.value(0).toString()), QDir(ordner).filePath("S010_17.jpg"));
    EXPECT_EQ(aufrufe.first().args.value(1).toString(), panel.bilder().erstellt.value(0));
    EXPECT_EQ(aufrufe.first().args.value(2).toString(), "Stadtpark");
    EXPECT_EQ(aufrufe.first().args.value(3).toString(), "Schaukel");
}

TEST_F(BilderFenster, TheSignPictureOfAPlaygroundIsReplacedAndDeletedWithoutTouchingBildNr) {
    // BildNr is filled beforehand, so that any write to it by the sign panel would show at the
    // end.
    testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 5}, {"LfdNr_VAKO001", 5}, {"ObjektArt", 1}, {"Gruppe", 5},
                                                 {"ObjektBezeichnung", "Stadtpark"}, {"BildNr", "S010_5.jpg"}});
    ObjektBezug platz;
    platz.lfdNr = platz.platz = 5;
    platz.objektArt = 1;
    platz.platzName = "Stadtpark";
    SchildBildPanel schild(dm());
    schild.rahmen.bearbeitet = [] { return true; };
    bild("T010_5.jpg");
    schild.zeige(platz);
    EXPECT_TRUE(schild.bildGezeigt());

    neuerName = "T010_5.jpg";
    schild.BildVerwaltung('D');
    ASSERT_EQ(aufrufe.size(), 1);
    // The proposed name is that of the picture already there: a sign picture is replaced under its
    // name, where a record's pictures are numbered on.
    EXPECT_EQ(aufrufe.first().args.value(6).toString(), "T010_5");
    EXPECT_TRUE(msgs.shown().empty()) << "no question before a sign picture is replaced";

    schild.setzeBearbeitbar(true);
    kind<QPushButton>(schild, "BtnSchildBildDel")->click();
    EXPECT_EQ(msgs.texts(), QStringList{kLoeschFrage});
    EXPECT_FALSE(QFileInfo::exists(QDir(ordner).filePath("T010_5.jpg")));
    EXPECT_EQ(QDir(ordner + "/geloescht").entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(schild.bildGezeigt());
    EXPECT_EQ(bildNr(5), "S010_5.jpg");

    // The same panel changes from a playground to an object, so whatever it held for the
    // playground must not stay on display.
    schild.zeige(objekt(17));
    EXPECT_FALSE(schild.bildGezeigt()) << "objects have no sign picture";
}
