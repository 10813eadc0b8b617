#include "findings/SPP_Befunde_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/a_ZFkt_SPP_Hinweis.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "contacts/EinfuegenScheitert.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

using namespace findings;
using testsupport::kind;

namespace {

// Playground 10 with object 11; findings 1 (yesterday's, class 4 settled to 1) and 2 (today's, class 3).
class BefundEditor : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlServiceLogin = true;
        dm().GlZugriff = 99;
        testsupport::mitGenannten(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", 10}, {"ObjektArt", 1}, {"Gruppe", 10}, {"ObjektBezeichnung", "Platz"}});
        testsupport::mitGenannten(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", 11}, {"ObjektArt", 2}, {"Gruppe", 10}, {"ObjektBezeichnung", "Schaukel"}});
        befund(1, 4, 1, QDate::currentDate().addDays(-1));
        befund(2, 3, 3, QDate::currentDate());
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            aufrufe_ << c;
            return core::WindowResult{core::WindowResult::Accepted, ergebnis_};
        });
    }
    void TearDown() override {
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    void befund(int nr, int fk, int letzt, const QDate& d) {
        testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", 11}, {"Gruppe", 10}, {"ObjektArt", 2},
                                               {"Fehlerklasse", fk}, {"Letzt_FK", letzt}, {"Kurztext", QString("Befund %1").arg(nr)},
                                               {"Befund_Art", "I"}, {"Prf_Datum", QDateTime(d, QTime(9, 0))},
                                               {"ErstDat", QDateTime(d, QTime(9, 0))}});
    }
    BefundKontext kontext(bool info = false) {
        return befundKontext({"B", "I", "10", "11", "0", "Platz", "Schaukel", "SP-10-11", "", 2, info});
    }
    db::Row zeile(int nr) { return *conn().first("SELECT * FROM VAKO020 WHERE LfdNr=?", {nr}); }

    QList<core::WindowCall> aufrufe_;
    QVariantMap ergebnis_;
    platform::ScriptedMessages msgs_;
};

TEST_F(BefundEditor, WithoutTheRightTheWindowDoesNotOpen) {
    core::WindowRegistry::setRecorder({});
    TFrm_SPP_Befunde::registerWindow();
    dm().GlServiceLogin = false;
    dm().GlBenutzer = "eva";
    const core::WindowResult r = core::WindowRegistry::open(nullptr, dm(), befundCall(kontext()));
    EXPECT_EQ(r.code, core::WindowResult::NotStarted);
    EXPECT_TRUE(msgs_.contains("Befund-Verwaltung"));
    core::WindowRegistry::remove(kBefundeWindow);
}

TEST_F(BefundEditor, NewFindingWithAPickedTemplateAndAClass) {
    TFrm_SPP_Befunde f(dm(), kontext());
    f.show();
    EXPECT_EQ(f.modus(), QChar('B'));
    EXPECT_EQ(kind<QLineEdit>(f, "wwDBEd_BKText")->text(), "Befund 2");   // newest first
    kind<QPushButton>(f, "wwNav_Insert")->click();
    ASSERT_EQ(f.modus(), QChar('N'));

    ergebnis_ = {{"ueb_BefundKText", "Kette verschlissen"}, {"ueb_BefundLText", "Glied 3 dünn"}};
    kind<QPushButton>(f, "SBtn_Befund")->click();
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_.last().className, "TFrmBefund_Auswahl");
    EXPECT_EQ(kind<QLineEdit>(f, "wwDBEd_BKText")->text(), "Kette verschlissen");
    kind<QPushButton>(f, "PFK5")->click();
    EXPECT_EQ(kind<QLabel>(f, "lblfk")->text(), "5");
    EXPECT_EQ(kind<QLabel>(f, "PFX5")->text(), "X");
    kind<QPushButton>(f, "wwNav_Post")->click();

    EXPECT_EQ(f.modus(), QChar('B'));
    EXPECT_TRUE(f.b_Befund);
    EXPECT_EQ(f.befund_fehlerklasse, 5);
    EXPECT_EQ(f.objekt_fehlerklasse, 5);
    const db::Row r = zeile(3);
    EXPECT_EQ(r.str("Kurztext"), "Kette verschlissen");
    EXPECT_EQ(r.str("Befund1"), "Glied 3 dünn");
    EXPECT_EQ(r.toInt("Letzt_FK"), 5);
    EXPECT_EQ(conn().scalar("SELECT Fehlerklasse FROM VAKO010 WHERE LfdNr=?", {10}).toInt(), 5);
}

TEST_F(BefundEditor, InfoFlagKeepsChangingOffBelowLevel99) {
    dm().GlZugriff = 8;
    TFrm_SPP_Befunde f(dm(), kontext(true));
    f.show();
    for (const char* b : {"wwNav_Edit", "wwNav_Post", "wwNav_Delete"}) EXPECT_FALSE(kind<QPushButton>(f, b)->isEnabled()) << b;
    dm().GlZugriff = 99;
    TFrm_SPP_Befunde g(dm(), kontext(true));
    g.show();
    EXPECT_TRUE(kind<QPushButton>(g, "wwNav_Edit")->isEnabled());
}

TEST_F(BefundEditor, ASettledFindingShowsBothClasses) {
    TFrm_SPP_Befunde f(dm(), befundKontext({"B", "I", "10", "11", "1", "Platz", "Schaukel", "SP", "", 2, false}));
    f.show();
    EXPECT_EQ(kind<QLabel>(f, "lblfk")->text(), "4/1");
    EXPECT_EQ(kind<QLabel>(f, "PFX4")->text(), "*");
    EXPECT_EQ(kind<QLabel>(f, "PFX1")->text(), "X");
}

TEST_F(BefundEditor, RecommendationPageFollowsTheSelectedFinding) {
    TFrm_SPP_Befunde f(dm(), kontext());
    f.show();
    auto* seiten = kind<QTabWidget>(f, "PageControl1");
    auto* grid = kind<QTableView>(f, "wwDBGrid020");
    auto* text = kind<QPlainTextEdit>(f, "MEmpfLtext");
    kind<QPushButton>(f, "wwNav_Edit")->click();   // finding 2
    seiten->setCurrentWidget(kind<QWidget>(f, "TSEmpfehlung"));
    text->setPlainText("Kette tauschen");
    kind<QPushButton>(f, "wwNav_Post")->click();
    EXPECT_EQ(conn().scalar("SELECT LfdNr_VAKO020 FROM VAKO021").toInt(), 2);

    emit grid->pressed(grid->model()->index(1, 0));   // finding 1
    EXPECT_TRUE(text->toPlainText().isEmpty());
    kind<QPushButton>(f, "wwNav_Edit")->click();
    text->setPlainText("Sitz prüfen");
    kind<QPushButton>(f, "wwNav_Post")->click();
    EXPECT_EQ(conn().scalar("SELECT Langtext FROM VAKO021 WHERE LfdNr_VAKO020=?", {2}).toString(), "Kette tauschen");
    EXPECT_EQ(conn().scalar("SELECT Langtext FROM VAKO021 WHERE LfdNr_VAKO020=?", {1}).toString(), "Sitz prüfen");
}

TEST_F(BefundEditor, DeleteAndRestoreAFinding) {
    TFrm_SPP_Befunde f(dm(), kontext());
    f.show();
    kind<QPushButton>(f, "wwNav_Edit")->click();
    msgs_.pressEnterNext();
    kind<QPushButton>(f, "wwNav_Delete")->click();
    EXPECT_TRUE(zeile(2).isNull("LoeDat")) << "Enter keeps the finding";
    msgs_.answerNext(platform::MsgAnswer::Yes);
    kind<QPushButton>(f, "wwNav_Delete")->click();
    EXPECT_FALSE(zeile(2).isNull("LoeDat"));
    EXPECT_EQ(f.modus(), QChar('B'));
    kind<QPushButton>(f, "wwNav_Edit")->click();
    auto* zurueck = kind<QPushButton>(f, "BtnEntLoe");
    EXPECT_FALSE(zurueck->isHidden());
    zurueck->click();
    EXPECT_TRUE(zeile(2).isNull("LoeDat"));
}

TEST_F(BefundEditor, EndeRecomputesTheClassesAndNamesTheCurrentFinding) {
    TFrm_SPP_Befunde f(dm(), kontext());
    f.show();
    kind<QPushButton>(f, "wwNav_Close")->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.ueb_lfdnr_befund, 2);
    EXPECT_EQ(f.objekt_fehlerklasse, 3);   // finding 2 (3); finding 1 is settled to 1
    EXPECT_EQ(conn().scalar("SELECT Fehlerklasse FROM VAKO010 WHERE LfdNr=?", {10}).toInt(), 3);

    // an object without findings: the missing date is shown and nothing is recomputed
    testsupport::mitGenannten(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", 12}, {"ObjektArt", 2}, {"Gruppe", 10}, {"Fehlerklasse", 4}});
    TFrm_SPP_Befunde leer(dm(), befundKontext({"B", "I", "10", "12", "0", "Platz", "Rutsche", "SP", "", 2, false}));
    leer.show();
    msgs_.clear();
    kind<QPushButton>(leer, "wwNav_Close")->click();
    EXPECT_TRUE(msgs_.contains("Das Datum der Überprüfung muß angegeben werden!"));
    EXPECT_EQ(leer.objekt_fehlerklasse, -1);
    EXPECT_EQ(conn().scalar("SELECT Fehlerklasse FROM VAKO010 WHERE LfdNr=?", {12}).toInt(), 4);
}

// A user below level 99 enters a new finding: "Speichern" can be pressed, and "Ende" asks to save and saves.
TEST_F(BefundEditor, ANewFindingIsSavedByItsButtonAndByYesOnClosing) {
    dm().GlZugriff = 8;
    struct Fall {
        const char* wie;
        platform::MsgAnswer antwort;   // to "SPEICHERN?" on "Ende"; Ok: saved by the button
        bool gespeichert;
    };
    for (const Fall& fall : {Fall{"Speichern", platform::MsgAnswer::Ok, true}, Fall{"Ende Ja", platform::MsgAnswer::Yes, true},
                             Fall{"Ende Nein", platform::MsgAnswer::No, false}}) {
        SCOPED_TRACE(fall.wie);
        conn().execute("DELETE FROM VAKO020 WHERE LfdNr>?", {2});
        TFrm_SPP_Befunde f(dm(), kontext(true));
        f.show();
        kind<QPushButton>(f, "wwNav_Insert")->click();
        ASSERT_EQ(f.modus(), QChar('N'));
        EXPECT_TRUE(kind<QPushButton>(f, "wwNav_Post")->isEnabled());
        testsupport::tippe(kind<QLineEdit>(f, "wwDBEd_BKText"), "Seil ausgefranst");
        kind<QPushButton>(f, "PFK3")->click();
        msgs_.clear();
        if (fall.antwort == platform::MsgAnswer::Ok) {
            kind<QPushButton>(f, "wwNav_Post")->click();
            EXPECT_EQ(f.modus(), QChar('B'));
        } else {
            msgs_.answerNext(fall.antwort);
            kind<QPushButton>(f, "wwNav_Close")->click();
            EXPECT_TRUE(msgs_.contains("Wollen Sie Ihre durchgeführten Eingaben SPEICHERN?"));
            EXPECT_FALSE(f.isVisible());
        }
        // a number once given is not given again: each round's finding has a new one
        const auto neu = conn().first("SELECT Kurztext, Letzt_FK FROM VAKO020 WHERE LfdNr>?", {2});
        ASSERT_EQ(neu.has_value(), fall.gespeichert);
        if (neu) {
            EXPECT_EQ(neu->str("Kurztext"), "Seil ausgefranst");
        }
    }
}

// A user below level 99 adds a picture to the finding being made: the picture needs the finding's number,
// so the finding is stored and stays open for changing; the picture is a change, and "Speichern" takes
// what is typed after it.
TEST_F(BefundEditor, APictureAddedToANewFindingLeavesItSavable) {
    dm().GlZugriff = 8;
    QTemporaryDir laufwerk;
    qputenv("QUORVIK_DRIVE_R", laufwerk.path().toLocal8Bit());
    dm().paths.sTableDirPic = "R:\\Bilder";
    TFrm_SPP_Befunde f(dm(), kontext(true));
    f.show();
    kind<QPushButton>(f, "wwNav_Insert")->click();
    testsupport::tippe(kind<QLineEdit>(f, "wwDBEd_BKText"), "Kette verschlissen");
    kind<QPushButton>(f, "PFK3")->click();
    // the import window copies the picture into the folder and names it
    core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
        aufrufe_ << c;
        QImage bild(8, 8, QImage::Format_RGB32);
        bild.fill(Qt::green);
        const QDir ordner(platform::mapPath(c.args.value(3).toString()));   // the folder the window is given
        EXPECT_TRUE(QDir().mkpath(ordner.path()) && bild.save(ordner.filePath("B020_3.jpg")));
        return core::WindowResult{core::WindowResult::Accepted, {{"name_bild_neu", "B020_3.jpg"}}};
    });
    kind<QPushButton>(f, "BtnBildNeu")->click();
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(f.modus(), QChar('E'));
    EXPECT_EQ(zeile(3).str("BildNummer"), "B020_3.jpg");
    QPushButton* speichern = kind<QPushButton>(f, "wwNav_Post");
    EXPECT_TRUE(speichern->isEnabled());
    EXPECT_FALSE(kind<QPushButton>(f, "wwNav_Delete")->isEnabled()) << "the info flag still guards deleting";

    testsupport::tippe(kind<QPlainTextEdit>(f, "wwDBRE_Befund"), "Glied 3 dünn");
    speichern->click();
    EXPECT_EQ(f.modus(), QChar('B'));
    EXPECT_EQ(zeile(3).str("Befund1"), "Glied 3 dünn");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO020").toInt(), 3);
    EXPECT_FALSE(speichern->isEnabled());
}

// The import window as the program's: the picture saved under the name given, into the folder given.
core::WindowResult bildImport(const core::WindowCall& c) {
    QImage bild(8, 8, QImage::Format_RGB32);
    bild.fill(Qt::green);
    const QDir ordner(platform::mapPath(c.args.value(3).toString()));
    const QString name = c.args.value(6).toString();
    EXPECT_TRUE(QDir().mkpath(ordner.path()) && bild.save(ordner.filePath(name)));
    return core::WindowResult{core::WindowResult::Accepted, {{"name_bild_neu", name}}};
}

// A finding's picture lies with the customer of the finding's object, whichever customer (or none) is
// active while it is taken, and the editor shows it under any customer active later.
TEST_F(BefundEditor, AFindingsPictureLiesWithItsObjectsCustomer) {
    QTemporaryDir laufwerk;
    qputenv("QUORVIK_DRIVE_R", laufwerk.path().toLocal8Bit());
    dm().paths.sTableDirPic = "R:\\Pict_DB";
    QDir store(laufwerk.filePath("Pict_DB"));
    core::WindowRegistry::setRecorder(bildImport);
    struct Fall {
        int aktiv;
        QVariant kunde;
        QString ordner;
    } const faelle[] = {{0, 7, "M7"}, {3, 7, "M7"}, {3, QVariant(), "."}};
    testsupport::zeilenDa(conn(), "VAKO001", {7});
    for (const Fall& fall : faelle) {
        store.removeRecursively();
        conn().execute("UPDATE VAKO010 SET LfdNr_VAKO001=? WHERE LfdNr=?", {fall.kunde, 11});
        conn().execute("UPDATE VAKO020 SET BildNummer=NULL");
        testsupport::kundeWaehlen(dm(), fall.aktiv);
        {
            TFrm_SPP_Befunde f(dm(), kontext());
            f.show();
            kind<QPushButton>(f, "wwNav_Edit")->click();   // finding 2
            kind<QPushButton>(f, "BtnBildNeu")->click();
            EXPECT_TRUE(kind<QLabel>(f, "lblBildName")->text().contains("B020_2.jpg")) << fall.ordner.toStdString();
        }
        EXPECT_TRUE(QFileInfo::exists(store.filePath(fall.ordner + "/B020_2.jpg"))) << fall.aktiv << " " << fall.ordner.toStdString();
        EXPECT_EQ(zeile(2).str("BildNummer"), "B020_2.jpg");
        testsupport::kundeWaehlen(dm(), 9);
        TFrm_SPP_Befunde g(dm(), kontext());
        g.show();
        EXPECT_TRUE(kind<QLabel>(g, "lblBildName")->text().contains("B020_2.jpg")) << fall.aktiv << " " << fall.ordner.toStdString();
    }
    qunsetenv("QUORVIK_DRIVE_R");
}

// A picture stored before under the customer active then is shown and deleted where it lies; the next one
// goes to the object's customer.
TEST_F(BefundEditor, APictureStoredUnderTheActiveCustomerBeforeIsShownAndDeletedThere) {
    QTemporaryDir laufwerk;
    qputenv("QUORVIK_DRIVE_R", laufwerk.path().toLocal8Bit());
    dm().paths.sTableDirPic = "R:\\Pict_DB";
    const QDir store(laufwerk.filePath("Pict_DB"));
    testsupport::zeilenDa(conn(), "VAKO001", {7});
    conn().execute("UPDATE VAKO010 SET LfdNr_VAKO001=? WHERE LfdNr=?", {7, 11});
    conn().execute("UPDATE VAKO020 SET BildNummer=? WHERE LfdNr=?", {QStringLiteral("B020_2.jpg"), 2});
    testsupport::kundeWaehlen(dm(), 3);
    QImage alt(8, 8, QImage::Format_RGB32);
    alt.fill(Qt::red);
    ASSERT_TRUE(QDir().mkpath(store.filePath("M3")) && alt.save(store.filePath("M3/B020_2.jpg")));
    core::WindowRegistry::setRecorder(bildImport);
    TFrm_SPP_Befunde f(dm(), kontext());
    f.show();
    EXPECT_TRUE(kind<QLabel>(f, "lblBildName")->text().contains("B020_2.jpg"));
    kind<QPushButton>(f, "wwNav_Edit")->click();
    msgs_.answerNext(platform::MsgAnswer::Yes);
    kind<QPushButton>(f, "BtnBildLoe")->click();
    EXPECT_FALSE(QFileInfo::exists(store.filePath("M3/B020_2.jpg")));
    EXPECT_TRUE(QFileInfo::exists(store.filePath("M3/geloescht/B020_2.jpg")));
    EXPECT_TRUE(zeile(2).isNull("BildNummer"));

    kind<QPushButton>(f, "wwNav_Edit")->click();
    kind<QPushButton>(f, "BtnBildNeu")->click();
    EXPECT_TRUE(QFileInfo::exists(store.filePath("M7/B020_2.jpg")));
    qunsetenv("QUORVIK_DRIVE_R");
}

// "Ja" to the save question with an input that cannot be saved: the reason is shown, window and input stay.
TEST_F(BefundEditor, YesOnClosingWithoutAShortTextKeepsTheWindowAndTheInput) {
    TFrm_SPP_Befunde f(dm(), kontext());
    f.show();
    kind<QPushButton>(f, "wwNav_Insert")->click();
    testsupport::tippe(kind<QPlainTextEdit>(f, "wwDBRE_Befund"), "Seil ausgefranst");
    f.close();   // the close box
    EXPECT_TRUE(msgs_.contains("Sie haben KEINEN Befundtext erfasst."));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.modus(), QChar('N'));
    EXPECT_EQ(kind<QPlainTextEdit>(f, "wwDBRE_Befund")->toPlainText(), "Seil ausgefranst");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO020").toInt(), 2);
}

// Typed into a finding, then another row clicked: the question to discard it; "Nein" keeps input and row.
TEST_F(BefundEditor, TypedThenAnotherRowAsksBeforeTheInputIsLost) {
    TFrm_SPP_Befunde f(dm(), kontext());
    f.show();
    auto* grid = kind<QTableView>(f, "wwDBGrid020");
    auto* kurz = kind<QLineEdit>(f, "wwDBEd_BKText");
    kind<QPushButton>(f, "wwNav_Edit")->click();   // finding 2
    testsupport::tippe(kurz, " neu");
    msgs_.answerNext(platform::MsgAnswer::No);
    grid->setCurrentIndex(grid->model()->index(1, 0));
    emit grid->pressed(grid->model()->index(1, 0));
    emit grid->doubleClicked(grid->model()->index(1, 0));
    EXPECT_TRUE(msgs_.contains("durchgeführten Eingaben VERWERFEN?"));
    EXPECT_EQ(f.modus(), QChar('E'));
    EXPECT_EQ(kurz->text(), "Befund 2 neu");
    EXPECT_EQ(grid->currentIndex().row(), 0) << "the row of the input stays current";
    kind<QPushButton>(f, "wwNav_Post")->click();
    EXPECT_EQ(zeile(2).str("Kurztext"), "Befund 2 neu");
    EXPECT_EQ(zeile(1).str("Kurztext"), "Befund 1");

    kind<QPushButton>(f, "wwNav_Edit")->click();
    testsupport::tippe(kurz, "!");
    msgs_.answerNext(platform::MsgAnswer::Yes);
    emit grid->pressed(grid->model()->index(1, 0));
    EXPECT_EQ(f.modus(), QChar('B'));
    EXPECT_EQ(kurz->text(), "Befund 1");
    kind<QPushButton>(f, "wwNav_Close")->click();   // nothing left to ask
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(zeile(2).str("Kurztext"), "Befund 2 neu");
}

// Opened on the older finding, a new one saved with a date before every listed finding: the window shows
// the saved finding, and "Ändern" changes it, not the finding it was opened on.
TEST_F(BefundEditor, ASavedFindingIsShownAndChangedWhereverTheListPutsIt) {
    TFrm_SPP_Befunde f(dm(), befundKontext({"B", "I", "10", "11", "1", "Platz", "Schaukel", "SP-10-11", "", 2, false}));
    f.show();
    auto* kurz = kind<QLineEdit>(f, "wwDBEd_BKText");
    ASSERT_EQ(kurz->text(), "Befund 1");
    kind<QPushButton>(f, "wwNav_Insert")->click();
    testsupport::tippe(kurz, "Pfosten lose");
    testsupport::tippeUndVerlasse(kind<core::DatumFeld>(f, "DTP_PrfDatum"), QDate::currentDate().addDays(-30).toString("dd.MM.yyyy"));
    kind<QPushButton>(f, "PFK2")->click();
    kind<QPushButton>(f, "wwNav_Post")->click();
    ASSERT_EQ(f.modus(), QChar('B')) << msgs_.texts().join("|").toStdString();
    ASSERT_EQ(zeile(3).str("Kurztext"), "Pfosten lose");

    EXPECT_EQ(kind<QLabel>(f, "lblBefundNr")->text(), "Befund-Nr.: 3");
    EXPECT_EQ(kurz->text(), "Pfosten lose");
    auto* grid = kind<QTableView>(f, "wwDBGrid020");
    EXPECT_EQ(grid->model()->index(grid->currentIndex().row(), 0).data().toInt(), 3);
    kind<QPushButton>(f, "wwNav_Edit")->click();
    ASSERT_EQ(f.modus(), QChar('E'));
    testsupport::tippe(kurz, " und schief");
    kind<QPushButton>(f, "wwNav_Post")->click();
    EXPECT_EQ(zeile(3).str("Kurztext"), "Pfosten lose und schief");
    EXPECT_EQ(zeile(1).str("Kurztext"), "Befund 1");
}

// Typed into each page of a reported finding (kind "M"): switching the pages keeps the input, another row
// asks to discard it ("Nein" keeps it) and closing asks to save it.
TEST_F(BefundEditor, InputOfEveryPageSurvivesPageSwitchesAndIsAskedForOnAnotherRow) {
    conn().execute("UPDATE VAKO020 SET Befund_Art='M' WHERE LfdNr=?", {2});
    struct Fall {
        const char *seite, *feld;
    };
    for (const Fall& fall : {Fall{"TSHaupt", "wwDBEd_BKText"}, Fall{"TSDetail", "ed_mname"}, Fall{"TSEmpfehlung", "MEmpfLtext"}}) {
        SCOPED_TRACE(fall.seite);
        TFrm_SPP_Befunde f(dm(), kontext());
        f.show();
        auto* seiten = kind<QTabWidget>(f, "PageControl1");
        auto* grid = kind<QTableView>(f, "wwDBGrid020");
        seiten->setCurrentWidget(kind<QWidget>(f, fall.seite));
        kind<QPushButton>(f, "wwNav_Edit")->click();   // finding 2
        ASSERT_EQ(f.modus(), QChar('E'));
        QWidget* feld = kind<QWidget>(f, fall.feld);
        const auto text = [feld] {
            if (auto* e = qobject_cast<QLineEdit*>(feld)) return e->text();
            return static_cast<QPlainTextEdit*>(feld)->toPlainText();
        };
        testsupport::tippe(feld, "Meier");
        const QString getippt = text();
        ASSERT_TRUE(getippt.endsWith("Meier"));
        for (const char* andere : {"TSHaupt", "TSDetail", "TSEmpfehlung"}) seiten->setCurrentWidget(kind<QWidget>(f, andere));
        seiten->setCurrentWidget(kind<QWidget>(f, fall.seite));
        EXPECT_EQ(text(), getippt) << "switching pages keeps the input";
        EXPECT_FALSE(kind<QPushButton>(f, "wwNav_Insert")->isEnabled()) << "no new finding over the input";

        msgs_.clear();
        msgs_.answerNext(platform::MsgAnswer::No);
        emit grid->pressed(grid->model()->index(1, 0));
        EXPECT_TRUE(msgs_.contains("durchgeführten Eingaben VERWERFEN?"));
        EXPECT_EQ(f.modus(), QChar('E'));
        EXPECT_EQ(text(), getippt);

        msgs_.answerNext(platform::MsgAnswer::No);
        f.close();   // the close box
        EXPECT_TRUE(msgs_.contains("Wollen Sie Ihre durchgeführten Eingaben SPEICHERN?"));
        EXPECT_FALSE(f.isVisible());
    }
}

// A hint typed for the inspector, then its button pressed again or the window closed: the hint's question
// comes first, "Nein" keeps the hint, "Ja" gives it up.
TEST_F(BefundEditor, ATypedHintIsAskedForBeforeItIsDropped) {
    struct Fall {
        const char* wie;
        bool fensterZu;
    };
    for (const Fall& fall : {Fall{"Knopf", false}, Fall{"Escape", true}}) {
        SCOPED_TRACE(fall.wie);
        TFrm_SPP_Befunde f(dm(), kontext());
        f.show();
        auto* knopf = kind<QPushButton>(f, "wwNav_Hinweis");
        knopf->click();
        auto* hinweis = kind<QPlainTextEdit>(f, "MPruefHinweis");
        ASSERT_FALSE(hinweis->isReadOnly());
        testsupport::tippe(hinweis, "Fundament prüfen");
        const auto weg = [&] {
            if (fall.fensterZu) testsupport::taste(hinweis, Qt::Key_Escape);
            else knopf->click();
        };
        msgs_.clear();
        msgs_.answerNext(platform::MsgAnswer::No);
        weg();
        EXPECT_TRUE(msgs_.contains("Sollen die Eingaben beim Objekt-Hinweis verworfen werden?"));
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(kind<QWidget>(f, "P_PrfHinweis")->isVisible());
        EXPECT_EQ(hinweis->toPlainText(), "Fundament prüfen");
        msgs_.answerNext(platform::MsgAnswer::Yes);
        weg();
        EXPECT_FALSE(kind<QWidget>(f, "P_PrfHinweis")->isVisible());
        EXPECT_EQ(f.isVisible(), !fall.fensterZu);
    }
    QString text;
    EXPECT_EQ(core::SQL_ObjektHinweis(dm(), 11, text), 0) << "nothing was saved";
}

// A finding and its recommendation typed, "Speichern" pressed on either page: both are stored, and the
// recommendation belongs to the finding typed (a new one too), never to the finding shown before.
TEST_F(BefundEditor, SavingStoresTheTypedFindingAndItsRecommendationTogether) {
    struct Fall {
        const char* wie;
        bool neu;
        const char* seite;   // where "Speichern" is pressed
    };
    for (const Fall& fall : {Fall{"Ändern, Empfehlungsseite", false, "TSEmpfehlung"}, Fall{"Ändern, Befundseite", false, "TSHaupt"},
                             Fall{"Neu, Empfehlungsseite", true, "TSEmpfehlung"}}) {
        SCOPED_TRACE(fall.wie);
        conn().execute("DELETE FROM VAKO021");
        conn().execute("DELETE FROM VAKO020 WHERE LfdNr>?", {2});
        conn().execute("UPDATE VAKO020 SET Kurztext=? WHERE LfdNr=?", {QStringLiteral("Befund 2"), 2});
        TFrm_SPP_Befunde f(dm(), kontext());
        f.show();
        kind<QPushButton>(f, fall.neu ? "wwNav_Insert" : "wwNav_Edit")->click();   // finding 2 is shown
        auto* kurz = kind<QLineEdit>(f, "wwDBEd_BKText");
        testsupport::tippe(kurz, fall.neu ? "Sitz lose" : " lose");
        if (fall.neu) kind<QPushButton>(f, "PFK3")->click();
        auto* seiten = kind<QTabWidget>(f, "PageControl1");
        seiten->setCurrentWidget(kind<QWidget>(f, "TSEmpfehlung"));
        testsupport::tippe(kind<QPlainTextEdit>(f, "MEmpfLtext"), "Befestigung nachziehen");
        seiten->setCurrentWidget(kind<QWidget>(f, fall.seite));
        kind<QPushButton>(f, "wwNav_Post")->click();
        ASSERT_EQ(f.modus(), QChar('B')) << msgs_.texts().join("|").toStdString();
        const int befund = fall.neu ? 3 : 2;
        EXPECT_EQ(zeile(befund).str("Kurztext"), fall.neu ? "Sitz lose" : "Befund 2 lose");
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO021").toInt(), 1);
        EXPECT_EQ(conn().scalar("SELECT LfdNr_VAKO020 FROM VAKO021").toInt(), befund);
        EXPECT_EQ(conn().scalar("SELECT Langtext FROM VAKO021").toString(), "Befestigung nachziehen");
    }
}

// Enter on every question: the save question saves, and closing with it leaves the finding stored.
TEST_F(BefundEditor, EnterOnTheSaveQuestionSaves) {
    TFrm_SPP_Befunde f(dm(), kontext());
    f.show();
    kind<QPushButton>(f, "wwNav_Insert")->click();
    testsupport::tippe(kind<QLineEdit>(f, "wwDBEd_BKText"), "Kette verdreht");
    kind<QPushButton>(f, "PFK4")->click();
    testsupport::EnterAufJedeFrage enter;
    kind<QPushButton>(f, "wwNav_Close")->click();
    ASSERT_FALSE(enter.texte().isEmpty());
    EXPECT_TRUE(enter.texte().first().contains("SPEICHERN?"));
    ASSERT_FALSE(f.isVisible());
    EXPECT_EQ(zeile(3).str("Kurztext"), "Kette verdreht");
    EXPECT_EQ(zeile(3).toInt("Letzt_FK"), 4);
}

// A recommendation typed and then given up ("Abbruch", or the row clicked again, "Ja" to discard): the page
// shows the stored recommendation again, and saving it later from there does not store the given-up text.
TEST_F(BefundEditor, AGivenUpRecommendationIsNotShownOrSavedLater) {
    enum Weg { Abbruch, Zeile };
    for (const Weg weg : {Abbruch, Zeile}) {
        SCOPED_TRACE(weg == Abbruch ? "Abbruch" : "Zeile");
        conn().execute("DELETE FROM VAKO021");
        testsupport::mitGenannten(conn(), "VAKO021", {{"Mandant", 1}, {"LfdNr", 5}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", 1},
                                               {"Langtext", "Sitz prüfen"}});
        // opened on finding 1, the last row, so "Abbruch" shows it again
        TFrm_SPP_Befunde f(dm(), befundKontext({"B", "I", "10", "11", "1", "Platz", "Schaukel", "SP-10-11", "", 2, false}));
        f.show();
        auto* seiten = kind<QTabWidget>(f, "PageControl1");
        auto* grid = kind<QTableView>(f, "wwDBGrid020");
        auto* text = kind<QPlainTextEdit>(f, "MEmpfLtext");
        seiten->setCurrentWidget(kind<QWidget>(f, "TSEmpfehlung"));
        ASSERT_EQ(text->toPlainText(), "Sitz prüfen");
        kind<QPushButton>(f, "wwNav_Edit")->click();
        ASSERT_EQ(f.modus(), QChar('E'));
        testsupport::tippe(text, " sofort");
        msgs_.answerNext(platform::MsgAnswer::Yes);   // discard
        if (weg == Abbruch) kind<QPushButton>(f, "wwNav_Cancel")->click();
        else emit grid->pressed(grid->model()->index(1, 0));
        ASSERT_EQ(f.modus(), QChar('B'));
        seiten->setCurrentWidget(kind<QWidget>(f, "TSHaupt"));
        seiten->setCurrentWidget(kind<QWidget>(f, "TSEmpfehlung"));
        EXPECT_EQ(text->toPlainText(), "Sitz prüfen");

        kind<QPushButton>(f, "wwNav_Edit")->click();
        kind<QPushButton>(f, "wwNav_Post")->click();
        EXPECT_EQ(conn().scalar("SELECT Langtext FROM VAKO021 WHERE LfdNr=?", {5}).toString(), "Sitz prüfen");
        f.close();
    }
}

// Typed into a finding, then its own row double-clicked: "Nein" to the press's question keeps the input, and
// the double-click does not show the stored finding over it.
TEST_F(BefundEditor, ADoubleClickOnTheRowBeingTypedKeepsTheInput) {
    TFrm_SPP_Befunde f(dm(), kontext());
    f.show();
    auto* grid = kind<QTableView>(f, "wwDBGrid020");
    auto* kurz = kind<QLineEdit>(f, "wwDBEd_BKText");
    kind<QPushButton>(f, "wwNav_Edit")->click();   // finding 2, today's
    testsupport::tippe(kurz, "Meier ");
    const QString getippt = kurz->text();
    msgs_.answerNext(platform::MsgAnswer::No);
    emit grid->pressed(grid->model()->index(0, 0));
    emit grid->doubleClicked(grid->model()->index(0, 0));
    EXPECT_EQ(f.modus(), QChar('E'));
    EXPECT_EQ(kurz->text(), getippt);
    kind<QPushButton>(f, "wwNav_Post")->click();
    EXPECT_EQ(zeile(2).str("Kurztext"), getippt);
}

// The finding is saved but its recommendation cannot be: the error is shown and the recommendation stays
// typed and open for another "Speichern", which stores it once the cause is gone (a new finding only once).
TEST_F(BefundEditor, ARecommendationThatFailsToSaveStaysOpen) {
    for (const bool neu : {false, true}) {
        SCOPED_TRACE(neu ? "Neu" : "Ändern");
        const int befund = neu ? 3 : 2;
        testsupport::einfuegenScheitert(conn(), "VAKO021", "LfdNr_VAKO020", befund);
        TFrm_SPP_Befunde f(dm(), kontext());
        f.show();
        kind<QPushButton>(f, neu ? "wwNav_Insert" : "wwNav_Edit")->click();
        auto* kurz = kind<QLineEdit>(f, "wwDBEd_BKText");
        testsupport::tippe(kurz, " neu");
        if (neu) kind<QPushButton>(f, "PFK3")->click();
        const QString getippt = kurz->text();
        auto* seiten = kind<QTabWidget>(f, "PageControl1");
        seiten->setCurrentWidget(kind<QWidget>(f, "TSEmpfehlung"));
        auto* text = kind<QPlainTextEdit>(f, "MEmpfLtext");
        testsupport::tippe(text, "Kette tauschen");
        seiten->setCurrentWidget(kind<QWidget>(f, "TSHaupt"));
        msgs_.clear();
        kind<QPushButton>(f, "wwNav_Post")->click();
        ASSERT_EQ(zeile(befund).str("Kurztext"), getippt) << msgs_.texts().join("|").toStdString();
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO021").toInt(), 0);
        EXPECT_FALSE(msgs_.shown().empty());
        EXPECT_EQ(f.modus(), QChar('E'));
        seiten->setCurrentWidget(kind<QWidget>(f, "TSEmpfehlung"));
        EXPECT_EQ(text->toPlainText(), "Kette tauschen");
        EXPECT_FALSE(text->isReadOnly());

        testsupport::schreibenGelingt(conn(), "INSERT", "VAKO021");
        kind<QPushButton>(f, "wwNav_Post")->click();
        EXPECT_EQ(f.modus(), QChar('B'));
        EXPECT_EQ(conn().scalar("SELECT Langtext FROM VAKO021 WHERE LfdNr_VAKO020=?", {befund}).toString(), "Kette tauschen");
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO020").toInt(), neu ? 3 : 2);
        conn().execute("DELETE FROM VAKO021");
    }
}

// A reporter's phone and postcode typed longer than their columns: the fields take no more than the columns
// hold, so the reporter is stored as the fields show it, beside the finding.
TEST_F(BefundEditor, TheReporterIsStoredAsTheFieldsShowIt) {
    conn().execute("UPDATE VAKO020 SET Befund_Art='M' WHERE LfdNr=?", {2});
    TFrm_SPP_Befunde f(dm(), kontext());
    f.show();
    kind<QTabWidget>(f, "PageControl1")->setCurrentWidget(kind<QWidget>(f, "TSDetail"));
    kind<QPushButton>(f, "wwNav_Edit")->click();
    auto* tel = kind<QLineEdit>(f, "ed_mtel1");
    auto* plz = kind<QLineEdit>(f, "ed_mplz");
    testsupport::tippe(kind<QLineEdit>(f, "ed_mname"), "Meier");
    testsupport::tippe(tel, "0171 1234567 8901234 56789");
    testsupport::tippe(plz, "12345 6789");
    msgs_.clear();
    kind<QPushButton>(f, "wwNav_Post")->click();
    EXPECT_TRUE(msgs_.shown().empty()) << msgs_.texts().join("|").toStdString();
    const auto m = conn().first("SELECT * FROM VAKO006 WHERE LfdNr_Tab=?", {2});
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->str("Name1"), "Meier");
    EXPECT_EQ(m->str("Telefon1"), tel->text());
    EXPECT_EQ(m->str("PLZ"), plz->text());
}

// Enter on the question to discard typed input (another row pressed) keeps the input: giving it up is the
// button the user has to choose.
TEST_F(BefundEditor, EnterOnTheDiscardQuestionKeepsTheInput) {
    TFrm_SPP_Befunde f(dm(), kontext());
    f.show();
    auto* grid = kind<QTableView>(f, "wwDBGrid020");
    auto* kurz = kind<QLineEdit>(f, "wwDBEd_BKText");
    kind<QPushButton>(f, "wwNav_Edit")->click();   // finding 2
    testsupport::tippe(kurz, " neu");
    const QString getippt = kurz->text();
    msgs_.pressEnterNext();
    emit grid->pressed(grid->model()->index(1, 0));
    EXPECT_TRUE(msgs_.contains("durchgeführten Eingaben VERWERFEN?"));
    EXPECT_EQ(f.modus(), QChar('E'));
    EXPECT_EQ(kurz->text(), getippt);
}

// "Ende" locks the object only for a lock saved in this window ("Ja" to saving): not for "gesperrt" ticked
// and then given up ("Nein", which is asked), nor for an older finding of a lock merely looked at.
TEST_F(BefundEditor, OnlyASavedLockLocksTheObjectOnClosing) {
    conn().execute("UPDATE VAKO020 SET Fehlerklasse=8, Letzt_FK=? WHERE LfdNr=1", {8});
    enum Weg { Gespeichert, Verworfen, Angesehen };
    for (const Weg weg : {Verworfen, Angesehen, Gespeichert}) {
        SCOPED_TRACE(int(weg));
        TFrm_SPP_Befunde f(dm(), kontext());
        f.show();
        auto* grid = kind<QTableView>(f, "wwDBGrid020");
        msgs_.clear();
        if (weg == Angesehen) {
            emit grid->pressed(grid->model()->index(1, 0));   // finding 1, the lock of old
            emit grid->pressed(grid->model()->index(0, 0));
        } else {
            kind<QPushButton>(f, "wwNav_Edit")->click();   // finding 2
            kind<QCheckBox>(f, "CBGesperrt")->click();
            ASSERT_TRUE(kind<QCheckBox>(f, "CBGesperrt")->isChecked());
            msgs_.answerNext(weg == Gespeichert ? platform::MsgAnswer::Yes : platform::MsgAnswer::No);
        }
        kind<QPushButton>(f, "wwNav_Close")->click();
        EXPECT_FALSE(f.isVisible());
        if (weg != Angesehen) { EXPECT_TRUE(msgs_.contains("Wollen Sie Ihre durchgeführten Eingaben SPEICHERN?")); }
        EXPECT_EQ(conn().scalar("SELECT SperrDatum FROM VAKO010 WHERE LfdNr=?", {11}).isNull(), weg != Gespeichert);
        EXPECT_EQ(zeile(2).str("Kurztext"), weg == Gespeichert ? "Das Objekt wurde GESPERRT" : "Befund 2");
    }
}

// The removal of an object cannot be taken back here: unticking "entfernt" says so, and the tick stays.
TEST_F(BefundEditor, UntickingRemovedSaysWhereAndKeepsTheTick) {
    conn().execute("UPDATE VAKO010 SET EntferntDat=? WHERE LfdNr=?", {QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0)), 11});
    TFrm_SPP_Befunde f(dm(), kontext());
    f.show();
    auto* entfernt = kind<QCheckBox>(f, "CBEntfernt");
    ASSERT_TRUE(entfernt->isChecked());
    kind<QPushButton>(f, "wwNav_Edit")->click();
    msgs_.clear();
    entfernt->click();
    EXPECT_TRUE(msgs_.contains("NUR in der Objektverwaltung zurückgesetzt werden."));
    EXPECT_TRUE(entfernt->isChecked());
}

} // namespace
