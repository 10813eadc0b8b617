/*
 * Opens the map windows with a real web view and asks the loaded page through JavaScript what it
 * has drawn. Loading and scripts both answer later, so the fixture runs a local event loop until
 * the answer or a time limit arrives. The tests compare markers, centre, zoom and popup with the
 * data passed in, then cover resizing, printing and window registration. Messages are collected,
 * so a test can tell a silent success from a reported failure.
 */
#include "playgrounds/karte/Karte_form.h"

#include "core/DataModule.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace playgrounds;

namespace {

// Tiles fail without network; the markers, controls and popups are the page's own and render anyway.
class KartenFensterTest : public ::testing::Test {
protected:
    // Opens the window and waits until its page has loaded. The optional tells "no answer yet"
    // from "failed", and the window is returned even after a failed check. Coordinates are passed
    // as text, latitude first; empty ones mean that the place has no position.
    std::unique_ptr<TFrmOSMMaps> oeffne(const QString& name, const QString& adr, const QString& lat, const QString& lon) {
        auto f = std::make_unique<TFrmOSMMaps>(dm, name, adr, lat, lon, QStringLiteral("16"), true);
        QEventLoop warten;
        std::optional<bool> bereit;
        QObject::connect(f.get(), &KartenFenster::seiteBereit, &warten, [&](bool ok) {
            bereit = ok;
            warten.quit();
        });
        // The loop is the receiver of the timer, so a timer still pending when this function
        // returns is dropped together with it.
        QTimer::singleShot(60000, &warten, &QEventLoop::quit);
        f->show();
        // If the signal already came during show(), its quit() had no loop to end, and entering
        // the loop now would wait for the whole time limit.
        if (!bereit) warten.exec();
        EXPECT_EQ(bereit, std::optional<bool>(true)) << "the page did not load";
        return f;
    }
    // Makes a script call look synchronous: the callback stores the value and ends the loop. The
    // 20 second limit keeps a page that does not answer from hanging the test.
    static QVariant js(KartenFenster& f, const QString& skript) {
        QVariant ergebnis;
        QEventLoop warten;
        f.ansicht()->page()->runJavaScript(skript, [&](const QVariant& v) {
            ergebnis = v;
            warten.quit();
        });
        QTimer::singleShot(20000, &warten, &QEventLoop::quit);
        warten.exec();
        return ergebnis;
    }
    core::TDataModule01 dm;
    // Collects the texts of the messages shown; an empty list at the end of a test means that no
    // error was reported.
    platform::ScriptedMessages msgs;
};

} // namespace

TEST_F(KartenFensterTest, RecordWithPositionDrawsOneMarkerWithItsTitle) {
    // Each part could break the page if it were inserted raw: the quotes and the backslash in a
    // script string, </script> by ending the script block, and <b> as markup in the popup.
    const QString titel = QStringLiteral("Platz \"Am Bach\" </script> C:\\pfad <b>fett</b>");
    auto f = oeffne(titel, QString(), "48.1", "11.5");
    EXPECT_EQ(f->windowTitle(), "Kartenposition Objekt (OSM)");
    EXPECT_EQ(js(*f, "vectorLayer.getSource().getFeatures().length").toInt(), 1);
    EXPECT_EQ(js(*f, "vectorLayer.getSource().getFeatures()[0].get('title')").toString(), titel);
    EXPECT_EQ(js(*f, "document.querySelectorAll('.ol-zoom-in').length").toInt(), 1) << "controls render";
    EXPECT_TRUE(js(*f, "document.querySelector('.ol-attribution').textContent").toString().contains("OpenStreetMap"));
    // OpenLayers works in its own projection and returns longitude before latitude, hence 11.5
    // first although oeffne() takes 48.1 first. Converting there and back costs some precision, so
    // the values are compared with a tolerance.
    const QVariantList mitte = js(*f, "ol.proj.toLonLat(map.getView().getCenter())").toList();
    ASSERT_EQ(mitte.size(), 2);
    EXPECT_NEAR(mitte[0].toDouble(), 11.5, 1e-6);
    EXPECT_NEAR(mitte[1].toDouble(), 48.1, 1e-6);
    EXPECT_EQ(js(*f, "map.getView().getZoom()").toInt(), 16);
    // the popup shows the title as text: no element comes out of it
    js(*f, "createPopup(vectorLayer.getSource().getFeatures()[0])");
    EXPECT_EQ(js(*f, "document.getElementById('pop').innerText").toString(),
              "Platz: " + titel + "\nStandort: keine Adresse erfasst");
    // The <b> of the title must not have become an element, which innerText alone would not show
    // clearly.
    EXPECT_EQ(js(*f, "document.querySelectorAll('#pop b').length").toInt(), 0);
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(KartenFensterTest, AddressWithoutPositionIsListedNotDrawnAndTheMapSitsOnTheDefaultCentre) {
    auto f = oeffne("Süd", "53113 Bonn, Rheinweg 4", "", "");
    // The place is still in the window's list, while the page has no feature for it because there
    // are no coordinates to draw it at.
    EXPECT_EQ(f->marker().size(), 1);
    EXPECT_EQ(js(*f, "vectorLayer.getSource().getFeatures().length").toInt(), 0);
    const QVariantList mitte = js(*f, "ol.proj.toLonLat(map.getView().getCenter())").toList();
    ASSERT_EQ(mitte.size(), 2);
    // Default options carry the standard centre, so the test follows a change of it; mitteO is the
    // longitude and mitteN the latitude.
    const KartenOptionen standard;
    EXPECT_NEAR(mitte[0].toDouble(), standard.mitteO, 1e-6);
    EXPECT_NEAR(mitte[1].toDouble(), standard.mitteN, 1e-6);
}

TEST_F(KartenFensterTest, TwentyThousandPlacesAreAllDrawn) {
    auto f = oeffne("Nord", QString(), "48.1", "11.5");
    QList<KartenMarker> orte;
    // Spreads the places over a grid without duplicates: 400 latitudes from 47.50 to 51.49 and 50
    // longitudes from 7.0 to 11.9. Place 401, for example, lies at 47.51 and 7.1.
    for (int i = 0; i < 20000; ++i)
        orte.append({QStringLiteral("Spielplatz %1 an der langen Straße").arg(i), QString::number(47.5 + (i % 400) * 0.01, 'f', 5),
                     QString::number(7.0 + (i / 400) * 0.1, 'f', 5), QStringLiteral("Standort %1").arg(i), 1});
    QEventLoop warten;
    std::optional<bool> bereit;
    // zeigeOrte() is followed by a second seiteBereit, so the test connects anew before the call
    // and does not rely on the first load.
    QObject::connect(f.get(), &KartenFenster::seiteBereit, &warten, [&](bool ok) {
        bereit = ok;
        warten.quit();
    });
    QTimer::singleShot(120000, &warten, &QEventLoop::quit);
    f->zeigeOrte(orte);
    warten.exec();
    ASSERT_EQ(bereit, std::optional<bool>(true));
    // Exactly 20000 and not 20001: the marker from opening the window is replaced, not kept beside
    // the new ones.
    EXPECT_EQ(js(*f, "vectorLayer.getSource().getFeatures().length").toInt(), 20000);
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(KartenFensterTest, EnlargeAndRestoreTwiceReturnsToTheFirstPlaceAndSize) {
    auto f = oeffne("Nord", QString(), "48.1", "11.5");
    const QSize erst = f->size();
    // The second round shows that enlarging again saves the restored size, not one left over from
    // the enlarged state.
    for (int i = 0; i < 2; ++i) {
        f->BtnGrossKleinClick();
        EXPECT_TRUE(f->gross());
        EXPECT_EQ(f->pos(), QPoint(0, 0));
        f->BtnGrossKleinClick();
        EXPECT_FALSE(f->gross());
        EXPECT_EQ(f->pos(), QPoint(20, 20));
        EXPECT_EQ(f->size(), erst);
    }
}

TEST_F(KartenFensterTest, PrintingWritesThePageAndAFailureSaysSo) {
    auto f = oeffne("Nord", QString(), "48.1", "11.5");
    QTemporaryDir dir;
    QPrinter gut;
    gut.setOutputFormat(QPrinter::PdfFormat);
    gut.setOutputFileName(dir.filePath("karte.pdf"));
    EXPECT_TRUE(f->druckeAuf(&gut));
    // QFileInfo gives size 0 for a missing file too, so this covers both a file that was not
    // written and an empty one.
    EXPECT_GT(QFileInfo(dir.filePath("karte.pdf")).size(), 0);
    EXPECT_TRUE(msgs.texts().isEmpty());

    QPrinter schlecht;
    schlecht.setOutputFormat(QPrinter::PdfFormat);
    // The folder "fehlt" is not created, so the printer cannot open its output file there.
    schlecht.setOutputFileName(dir.filePath("fehlt/karte.pdf"));
    EXPECT_FALSE(f->druckeAuf(&schlecht));
    // No message had been shown up to here, so this single one comes from the failed print.
    EXPECT_EQ(msgs.texts(), QStringList{kDruckFehler});
}

// Needs no window and no web page: registering makes the class names known to the registry, where
// they are looked up as text.
TEST(KartenFensterRegister, BothWindowsAreRegistered) {
    TFrmOSMMaps::registerWindow();
    TFrmGoogleMaps::registerWindow();
    EXPECT_TRUE(core::WindowRegistry::has("TFrmOSMMaps"));
    EXPECT_TRUE(core::WindowRegistry::has("TFrmGoogleMaps"));
}
