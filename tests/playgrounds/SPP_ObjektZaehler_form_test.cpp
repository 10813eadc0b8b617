#include "playgrounds/SPP_ObjektZaehler_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Files.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include "platform/Process.h"
#include <gtest/gtest.h>

using playgrounds::TFrm_SPP_ObjektZaehler;
using testsupport::kind;

namespace {

class ZaehlerUebersichtFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"ObjektArt", 1}, {"Gruppe", 1},
                                                           {"ObjektBezeichnung", "Nord"}});
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"ObjektArt", 2}, {"Gruppe", 1},
                                                           {"ObjektBezeichnung", "Wasserspiel"}});
        // All three readings carry the same day, so the date cannot decide their order. The start
        // order goes by falling LfdNr, which puts S-3, the last one stored, on top.
        const QDate heute = QDate::currentDate();
        int nr = 0;
        for (const auto& [art, zaehlerNr] : {std::pair{0, "W-2"}, std::pair{1, "S-1"}, std::pair{1, "S-3"}})
            core::insertRecord(conn(), "VAKO031", core::Record{{"LfdNr", ++nr}, {"LfdNr_VAKO010", 2}, {"Zaehlerart", art},
                                                               {"ZaehlerNr", zaehlerNr}, {"Zaehler", "1"}, {"AbleseDat", heute}});
    }
    static int zeilen(TFrm_SPP_ObjektZaehler& f) { return kind<QTableView>(f, "DBG031")->model()->rowCount(); }
    // Column 3 holds the meter number, which is unique among the readings here and so identifies
    // the top row.
    static QString erste(TFrm_SPP_ObjektZaehler& f, int spalte = 3) {
        return kind<QTableView>(f, "DBG031")->model()->index(0, spalte).data().toString();
    }

    platform::ScriptedMessages msgs_;
};

} // namespace

TEST_F(ZaehlerUebersichtFenster, TheMenuOpensItAndAKindChoiceReadsTheList) {
    TFrm_SPP_ObjektZaehler::registerWindow();
    EXPECT_TRUE(core::WindowRegistry::has("TFrm_SPP_ObjektZaehler"));

    TFrm_SPP_ObjektZaehler f(dm());
    f.show();
    EXPECT_EQ(f.windowTitle(), "QVX Objekt-Zählerstände");
    EXPECT_EQ(zeilen(f), 0) << "nothing read before a filter is chosen";
    // No row exists yet, so the button can only answer with the hint that no object is marked.
    kind<QPushButton>(f, "wwNav_Objekt")->click();
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kKeinObjektMarkiert});

    // Index 2 stands for kind 1, because index 0 is the entry without a filter. Two of the three
    // readings are of that kind.
    kind<QComboBox>(f, "CBZaehlerart")->setCurrentIndex(2);   // "1  Stromzähler"
    EXPECT_EQ(zeilen(f), 2);
    EXPECT_EQ(erste(f), "S-3") << "newest reading first";
    kind<QComboBox>(f, "CBZaehlerart")->setCurrentIndex(0);
    EXPECT_EQ(zeilen(f), 3);

    QHeaderView* titel = kind<QTableView>(f, "DBG031")->horizontalHeader();
    // Emits the header's signal directly, which triggers the same handler as a mouse click.
    // Ascending gives S-1, S-3, W-2, and the second click turns that round.
    titel->sectionClicked(3);   // "Zähler-Nr": ascending, then descending
    EXPECT_EQ(erste(f), "S-1");
    EXPECT_EQ(f.sortierung().spalte(), "ZAEHLERNR");
    titel->sectionClicked(3);
    EXPECT_EQ(erste(f), "W-2");

    std::optional<core::WindowCall> ruf;
    // While a recorder is set, the registry hands it the call, so the test sees class name and
    // arguments and answers with an empty result.
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        ruf = c;
        return core::WindowResult{};
    });
    kind<QPushButton>(f, "wwNav_Objekt")->click();
    // Taken out before the ASSERT. The recorder holds a reference to the local ruf and would
    // outlive it if the test ended early.
    core::WindowRegistry::setRecorder({});
    ASSERT_TRUE(ruf);
    EXPECT_EQ(ruf->className, "TFrm_SPP_Objekte_2");
    EXPECT_EQ(ruf->args, (QVariantList{1, 2, "S", "M", "V", false, false}));
    EXPECT_EQ(erste(f), "W-2") << "standing on the same reading again";
}

TEST_F(ZaehlerUebersichtFenster, ExportNamesTheFileOrSaysWhyItFailed) {
    QTemporaryDir ordner;
    // The subfolder is never created, so the first export has nowhere to write and must end in one
    // error message.
    dm().paths.sDatExpDir = ordner.filePath("fehlt");
    TFrm_SPP_ObjektZaehler f(dm());
    f.show();
    // Choosing a kind is what fills the list, since the window opens without reading anything.
    kind<QComboBox>(f, "CBZaehlerart")->setCurrentIndex(1);
    kind<QPushButton>(f, "wwNav_Export")->click();
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_EQ(msgs_.shown().at(0).kind, platform::MsgKind::Error);

    // Otherwise the error of the first export would still be among the texts compared below.
    msgs_.clear();
    dm().paths.sDatExpDir = ordner.path();
    // The two date fields are filled in different short forms, 1.1.21 and 150621. Both must be
    // understood, as the file name shows: 210101 and 210615.
    testsupport::tippeUndVerlasse(kind<core::DatumFeld>(f, "DTP_Von"), "1.1.21");
    testsupport::tippeUndVerlasse(kind<core::DatumFeld>(f, "DTP_Bis"), "150621");
    QStringList geoeffnet;   // the desktop stood in for
    // The previous starter is returned and put back right after the click, before any assertion
    // can leave the test.
    const platform::Starter vorher = platform::setzeStarter([&](const platform::Start& s) {
        geoeffnet << s.ziel;
        return true;
    });
    kind<QPushButton>(f, "wwNav_Export")->click();
    platform::setzeStarter(vorher);
    const QString datei = QDir(ordner.path()).filePath("210101_210615.csv");
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::zaehlerExportFertig(datei)});
    ASSERT_EQ(geoeffnet.size(), 1) << "the export shown";
    // Only file name and content are compared, not the folder, so the file that is opened may be a
    // copy of the export.
    EXPECT_EQ(QFileInfo(geoeffnet[0]).fileName(), QFileInfo(datei).fileName());
    EXPECT_EQ(testsupport::readAll(geoeffnet[0]), testsupport::readAll(datei));
    EXPECT_TRUE(QFile::exists(datei));
}
