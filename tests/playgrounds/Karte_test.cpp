/*
 * Tests the page and scripts built for a map, the markers of a list of playgrounds, the form's map
 * and site plan buttons, and the position file of the GPS sensor. Markers go through
 * kartenSkripte() and are read back by orteAusSkripten(), so the tests check what the page
 * receives and not how it is spelled. For the buttons a recorder takes the window calls, a URL
 * handler the opened files and ScriptedMessages the questions. Recorder, handler and the
 * environment variable for the drive are process-wide, so TearDown() resets them.
 */
#include "playgrounds/Karte.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/Files.h"
#include "support/VakoDb.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace playgrounds;
using core::Record;
using platform::MsgAnswer;
using platform::ScriptedMessages;

namespace {

// Short texts in place of the map library, so that the first script can be compared in full and
// the size test measures the page itself.
const KartenBibliothek kStub{QStringLiteral("var ol = {};"), QStringLiteral(".ol-control{}"), QStringLiteral("data:blau"),
                             QStringLiteral("data:gruen")};

// The markers the scripts hand to the page, part by part, read back as the script would read them.
QJsonArray orteAusSkripten(const QStringList& skripte) {
    // Anchored at both ends and greedy, so the match runs to the last bracket: alert(1) inside a
    // title does not cut the list short. Scripts of another form, such as the library and
    // initialize();, are passed over.
    static const QRegularExpression re(QStringLiteral("^orteHinzu\\((.*)\\);$"));
    // Filled in script order, which lets a test check the order of places across the parts.
    QJsonArray alle;
    for (const QString& s : skripte)
        if (const auto m = re.match(s); m.hasMatch())
            for (const QJsonValue& v : QJsonDocument::fromJson(m.captured(1).toUtf8()).array()) alle.append(v);
    return alle;
}

// The order within a marker is name, latitude, longitude, address text, kind. Coordinates stay
// strings, so a script that sent 48.1 as a JSON number would not compare equal.
QJsonArray marker(const QString& name, const QString& lat, const QString& lon, const QString& ort, int art) {
    return QJsonArray{name, lat, lon, ort, art};
}

} // namespace

// ---- the page text ----------------------------------------------------------------------------------

TEST(KartenSeite, RecordWithPositionAndNoAddressGivesOneKindOneMarkerAtZoom16) {
    core::TDataModule01 dm;
    // With no address given, standardAdresse() yields the text keine Adresse erfasst for OSM, and
    // that text then stands in the marker.
    const auto orte = einzelMarker("Spielplatz Nord (KSP)", standardAdresse(dm, KartenDienst::OSM, ""), "48.1", "11.5");
    const QString seite = kartenSeite(kartenOptionen(dm, "16"), kStub);
    const QStringList skripte = kartenSkripte(orte, kStub);
    EXPECT_EQ(orteAusSkripten(skripte), QJsonArray{marker("Spielplatz Nord (KSP)", "48.1", "11.5", "keine Adresse erfasst", 1)});
    EXPECT_TRUE(seite.contains("zoom=16;"));
    EXPECT_EQ(skripte.first(), "var ol = {};") << "the library comes first, then the markers";
    // The start call follows the last part, so that the library and the markers have been handed
    // over by then.
    EXPECT_EQ(skripte.last(), "initialize();");
}

TEST(KartenSeite, SingleModeKeepsAPositionOnlyWhenBothHalvesAreThere) {
    // One missing half turns both into a single blank, the value for no position: 48.1 alone is
    // not kept.
    EXPECT_EQ(einzelMarker("A", "80331 München", "", "").front().lat, " ");
    EXPECT_EQ(einzelMarker("A", "80331 München", "48.1", "").front().lat, " ");
    EXPECT_EQ(einzelMarker("A", "80331 München", "48.1", "").front().lon, " ");
    // Blanks around a value are removed, so " 48.1" and "11.5 " make a complete position.
    EXPECT_EQ(einzelMarker("A", "80331 München", " 48.1", "11.5 ").front().lon, "11.5");
}

TEST(KartenSeite, TextsThatLookLikeMarkupOrScriptComeBackUnchanged) {
    const QString titel = QStringLiteral("Platz \"Am Bach\" </script><script>alert(1)</script> C:\\pfad \u2028 & <b>");
    const QString ort = QStringLiteral("Weg 'x' \\\" </SCRIPT>");
    const QStringList skripte = kartenSkripte({{titel, "48.1", "11.5", ort, 1}}, kStub);
    EXPECT_EQ(orteAusSkripten(skripte), QJsonArray{marker(titel, "48.1", "11.5", ort, 1)});
    // The round trip alone is not enough: JSON would also read back an unescaped closing tag, so
    // the raw script text is searched too.
    for (const QString& s : skripte) {
        EXPECT_FALSE(s.contains(QStringLiteral("</script"), Qt::CaseInsensitive));
        EXPECT_FALSE(s.contains(QChar(0x2028)));
    }
    // Places reach the page through the scripts, so the one closing tag counted here is the page's
    // own.
    EXPECT_EQ(kartenSeite(KartenOptionen{}, kStub).count(QStringLiteral("</script>"), Qt::CaseInsensitive), 1);
}

TEST(KartenSeite, ManyPlacesGoInPartsAndThePageStaysSmall) {
    QList<KartenMarker> orte;
    for (int i = 0; i < 20000; ++i)
        orte.append({QStringLiteral("Spielplatz Nummer %1 am langen Weg").arg(i), "48.1", "11.5", QStringLiteral("Standort %1").arg(i), 1});
    const QStringList skripte = kartenSkripte(orte, kStub);
    // The library, the parts and initialize(). The quotient is the number of parts only while
    // kKartenTeil divides 20000 without remainder: a size of 3000 would need 7 parts but give 6.
    EXPECT_EQ(skripte.size(), 1 + 20000 / kKartenTeil + 1);
    const QJsonArray zurueck = orteAusSkripten(skripte);
    ASSERT_EQ(zurueck.size(), 20000);
    EXPECT_EQ(zurueck.at(19999).toArray().at(0).toString(), "Spielplatz Nummer 19999 am langen Weg") << "order kept";
    // The page is built without the list, so the number of places cannot show in its size.
    EXPECT_LT(kartenSeite(KartenOptionen{}, kStub).toUtf8().size(), 64 * 1024);
}

TEST(KartenSeite, ZoomThatIsNoNumberLeavesTheDefault) {
    core::TDataModule01 dm;
    EXPECT_EQ(kartenOptionen(dm, "16").zoom, 16);
    // The zoom text counts as a whole or not at all: the 16 in front is not used and the default
    // 12 stays.
    EXPECT_EQ(kartenOptionen(dm, "16);alert(1").zoom, 12);
    EXPECT_EQ(kartenOptionen(dm, "").zoom, 12);
}

TEST(KartenSeite, TileAddressAndDefaultCentreComeFromTheConfiguration) {
    QTemporaryDir dir;
    core::TDataModule01 dm;
    dm.paths.sIniFileName = dir.filePath("vako.ini");
    // Must be written before kartenOptionen() is called, which finds it through sIniFileName.
    // MitteN has a comma and MitteO a point, and both have to be read as decimals.
    testsupport::writeFile(dm.paths.sIniFileName,
                           "[Karte]\r\nMitteN=50,5\r\nMitteO=9.25\r\nKachelURL=https://kacheln.example/{z}/{x}/{y}.png\r\n");
    const KartenOptionen o = kartenOptionen(dm, "13");
    EXPECT_DOUBLE_EQ(o.mitteN, 50.5);
    EXPECT_DOUBLE_EQ(o.mitteO, 9.25);
    EXPECT_EQ(o.kachelUrl, "https://kacheln.example/{z}/{x}/{y}.png");
    EXPECT_TRUE(o.quellen.contains("OpenStreetMap")) << "the attribution stays when not configured";
}

TEST(KartenSeite, DefaultAddressOfEachWindow) {
    core::TDataModule01 dm;
    // The firm's address. The OSM window does not fall back on it, the Google window does and puts
    // the street after a comma.
    dm.FPLZ = "50667";
    dm.FOrt = "Köln";
    dm.FStrasse = "Domplatz 1";
    EXPECT_EQ(standardAdresse(dm, KartenDienst::OSM, ""), "keine Adresse erfasst");
    EXPECT_EQ(standardAdresse(dm, KartenDienst::Google, ""), "50667 Köln, Domplatz 1");
    // From here a customer is active and goes before the firm. Its street is not set, so the text
    // ends with the town and has no comma.
    dm.GlLfdNr001 = 4;
    dm.GlKPLZ = "80331";
    dm.GlKOrt = "München";
    EXPECT_EQ(standardAdresse(dm, KartenDienst::Google, ""), "80331 München") << "the active customer with a town";
    // A given text goes before both the customer and the firm.
    EXPECT_EQ(standardAdresse(dm, KartenDienst::Google, "Gegeben"), "Gegeben");
}

// ---- list mode ----------------------------------------------------------------------------------------

namespace {

class KartenListe : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // Client mode with customer 5 active; the customer fields below are what the address
        // marker is made of.
        dm().GlMandSys = 1;
        testsupport::kundeWaehlen(dm(), 5);
        dm().GlKName1 = "Stadt Bonn";
        dm().GlKPLZ = "53111";
        dm().GlKOrt = "Bonn";
        dm().GlKStrasse = "Markt 2";
        dm().GlKKoordN = "50.73";
        dm().GlKKoordO = "7.10";
    }
    // dauerEntf stays 0 for a playground still in place. ObjektStandort is filled every time, so
    // the text of a marker shows whether this or a site address was used.
    void platz(int lfdNr, int kunde, const QString& name, const QString& n, const QString& o, const char* dauerEntf = "0") {
        testsupport::mitGenannten(conn(), "VAKO010",
                           Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"Gruppe", lfdNr}, {"LfdNr_VAKO001", kunde}, {"ObjektArt", 1},
                                  {"ObjektBezeichnung", name}, {"ObjektStandort", "Rheinaue"}, {"KoordN", n}, {"KoordO", o},
                                  {"Dauer_Entf", dauerEntf}});
    }
    // Belongs to the playground with the same LfdNr; the test below files number 12 in both
    // tables.
    void ortsAdresse(int lfdNr, const QString& plz, const QString& ort, const QString& strasse) {
        testsupport::mitGenannten(conn(), "VAKO012",
                           Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"Adr_PLZ", plz}, {"Adr_Ort", ort}, {"Adr_Strasse", strasse}});
    }
};

} // namespace

TEST_F(KartenListe, CustomerWithThreePlaygroundsGivesAddressMarkerThenPlaygrounds) {
    platz(11, 5, "Nord", "50.74", "7.11");
    // Süd has no coordinates but gets a site address in the next line. That keeps it in the list,
    // with blanks as its position and the address in place of Rheinaue.
    platz(12, 5, "Süd", "", "");
    ortsAdresse(12, "53113", "Bonn", "Rheinweg 4");
    platz(13, 5, "", "50.70", "7.08");
    platz(14, 5, "Ohne alles", "", "");            // no position, no site address: left out
    platz(15, 5, "Weg", "50.1", "7.1", "9");      // permanently removed
    platz(16, 6, "Fremd", "50.1", "7.1");          // another customer
    const QList<KartenMarker> osm = listenMarker(dm(), KartenDienst::OSM);
    ASSERT_EQ(osm.size(), 4);
    // Compares field by field, so a failure names the one that differs.
    const auto gleich = [](const KartenMarker& m, const KartenMarker& e) {
        EXPECT_EQ(m.name, e.name);
        EXPECT_EQ(m.lat, e.lat);
        EXPECT_EQ(m.lon, e.lon);
        EXPECT_EQ(m.ort, e.ort);
        EXPECT_EQ(m.art, e.art);
    };
    // Kind 0 marks the customer's address and kind 1 a playground.
    gleich(osm[0], {"Stadt Bonn", "50.73", "7.10", "53111 Bonn, Markt 2", 0});
    gleich(osm[1], {"Nord", "50.74", "7.11", "Rheinaue", 1});
    gleich(osm[2], {"Süd", " ", " ", "53113 Bonn, Rheinweg 4", 1});
    // Playground 13 was filed with an empty name, for which the marker shows Platz.
    gleich(osm[3], {"Platz", "50.70", "7.08", "Rheinaue", 1});
    const QList<KartenMarker> google = listenMarker(dm(), KartenDienst::Google);
    ASSERT_EQ(google.size(), 4);
    EXPECT_EQ(google[0].name, " ") << "the other window's address marker has no title";
}

TEST_F(KartenListe, WithoutActiveCustomerTheFirmAndInClientModeTheCustomers) {
    // 0 means that no customer is active, while GlMandSys stays 1 from SetUp(). The first marker
    // then comes from the firm, and the OSM list holds customers in place of playgrounds.
    dm().GlLfdNr001 = 0;
    dm().FName1 = "Prüf GmbH";
    dm().FPLZ = "50667";
    dm().FOrt = "Köln";
    // Only KoordN is set, so the longitude checked below is the blank; the customer is listed all
    // the same, with its address.
    testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 7}, {"TreeTitle", "Stadt Brühl"}, {"AdrArt", "0100000000"},
                                                 {"PLZS", "50321"}, {"Ort", "Brühl"}, {"Strasse", "Uhlstr. 1"}, {"KoordN", "50.8"}});
    // Present in the table, but expected in the Google list alone.
    platz(11, 5, "Nord", "50.74", "7.11");
    const QList<KartenMarker> osm = listenMarker(dm(), KartenDienst::OSM);
    ASSERT_EQ(osm.size(), 2);
    EXPECT_EQ(osm[0].name, "Prüf GmbH");
    EXPECT_EQ(osm[0].ort, "50667 Köln");
    EXPECT_EQ(osm[1].name, "Stadt Brühl");
    EXPECT_EQ(osm[1].lon, " ");
    EXPECT_EQ(osm[1].ort, "50321 Brühl, Uhlstr. 1");
    const QList<KartenMarker> google = listenMarker(dm(), KartenDienst::Google);
    ASSERT_EQ(google.size(), 2) << "the other window lists playgrounds";
    EXPECT_EQ(google[1].name, "Nord");
}

// ---- the object form's buttons ------------------------------------------------------------------------

// Stands in for the desktop's program that opens a file.
class KartenOeffner : public QObject {
    Q_OBJECT
public:
    QStringList dateien;
public Q_SLOTS:
    // setUrlHandler() is given this slot by name, so the name here and the text in SetUp() must
    // stay the same. Qt finds it through the moc data included at the end of the file.
    void oeffne(const QUrl& u) { dateien.append(u.toLocalFile()); }
};

namespace {

class KartenKnoepfe : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // Takes the place of opening a window: the call is stored and answered as accepted.
        // dokName is read at the time of the call, so a test may set it after SetUp() has run.
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            aufrufe.append(c);
            return core::WindowResult{core::WindowResult::Accepted, {{"ueb_dokname", dokName}}};
        });
        // From here on a file URL handed to QDesktopServices goes to oeffner and starts no
        // program.
        QDesktopServices::setUrlHandler("file", &oeffner, "oeffne");
        dm().paths.sDokDir = dir.path();
    }
    // Recorder and handler refer to members of this fixture, so they have to go before it is
    // destroyed; a later test would otherwise call into a dead object.
    void TearDown() override {
        QDesktopServices::unsetUrlHandler("file");
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    QTemporaryDir dir;
    QList<core::WindowCall> aufrufe;
    QString dokName;
    ScriptedMessages msgs;
    KartenOeffner oeffner;
};

} // namespace

TEST_F(KartenKnoepfe, MapNeedsAPositionOrAnAddress) {
    // The values begin with name, category, latitude and longitude and end with town and street.
    // Here the longitude is missing and there is no address, so a message takes the place of the
    // window.
    Karte_Anzeigen(nullptr, dm(), {"Nord", "KSP", "48.1", "", "", "", ""});
    EXPECT_TRUE(aufrufe.isEmpty());
    EXPECT_EQ(msgs.texts(), QStringList{kKeineKarte});
    msgs.clear();
    Karte_Anzeigen(nullptr, dm(), {"Nord", "KSP", "48.1", "11.5", "", "", ""});
    ASSERT_EQ(aufrufe.size(), 1);
    EXPECT_EQ(aufrufe[0].className, "TFrmOSMMaps");
    // Name and category make up the title, and the zoom goes over as the text 16, the form
    // kartenOptionen() takes.
    EXPECT_EQ(aufrufe[0].args, (QVariantList{"Nord (KSP)", "", "48.1", "11.5", "16", true}));
    // No position this time: town and street are enough by themselves and are joined with a comma.
    Karte_Anzeigen(nullptr, dm(), {"Süd", "BSP", "", "", "", "Bonn", "Markt 2"});
    ASSERT_EQ(aufrufe.size(), 2);
    EXPECT_EQ(aufrufe[1].args.value(1), "Bonn, Markt 2");
    Karte_Anzeigen(nullptr, dm(), {"West", "", "48.1", "11.5", "", "", ""});
    ASSERT_EQ(aufrufe.size(), 3);
    EXPECT_EQ(aufrufe[2].args.value(0), "West") << "no empty brackets without a category";
    EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST_F(KartenKnoepfe, SitePlanFoundIsOpened) {
    // The plan is found through record 11 and the kind Lageplan. DateiName holds the bare name,
    // and the file is put into the folder that SetUp() made sDokDir.
    testsupport::mitGenannten(conn(), "VAKO091", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010_A", 11}, {"DokArt", "Lageplan"},
                                                 {"Titel", "Lageplan Nord"}, {"DateiName", "D000001.pdf"}});
    testsupport::writeFile(dir.filePath("D000001.pdf"), "%PDF-1.4\n");
    BtnLageplan1Click(nullptr, dm(), {11, 11, 11, 0, "", "Nord"});
    // the viewer gets a private copy of the file checked in its folder
    ASSERT_EQ(oeffner.dateien.size(), 1) << msgs.texts().join('|').toStdString();
    // Name and content are compared but not the folder, because the path is that of the copy.
    EXPECT_EQ(QFileInfo(oeffner.dateien[0]).fileName(), "D000001.pdf");
    EXPECT_EQ(testsupport::readAll(oeffner.dateien[0]), "%PDF-1.4\n");
    EXPECT_TRUE(aufrufe.isEmpty());
    EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST_F(KartenKnoepfe, WithoutSitePlanTheUserMayFileOne) {
    // she may write the record card and its documents: the document window lets her file
    anmelden(3, 2);
    // LfdNr_VAKO005 is 3, the first number given to anmelden(), which ties this grant to the user
    // logged in.
    conn().execute("INSERT INTO VAKO028 (Mandant, LfdNr, LfdNr_VAKO005, Funktion, Vollzugriff, Lesen, Aendern, Schreiben) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   {1, 1, 3, "Karteikarte", 0, 1, 1, 1});
    // The answer has to be queued before the call that asks. No ends it there: the question is the
    // only message and no window is called.
    msgs.answerNext(MsgAnswer::No);
    BtnLageplan1Click(nullptr, dm(), {11, 11, 11, 3, "A-7", "Nord"});
    EXPECT_EQ(msgs.texts(), QStringList{kKeinLageplan});
    EXPECT_TRUE(aufrufe.isEmpty());

    msgs.clear();
    // Returned by the recorder as ueb_dokname. As nothing of that name lies in sDokDir, a second
    // message follows, and it must name the file.
    dokName = "D000002.pdf";   // filed, but the file is not there
    BtnLageplan1Click(nullptr, dm(), {12, 11, 11, 3, "A-7", "Nord"});
    ASSERT_EQ(aufrufe.size(), 1);
    EXPECT_EQ(aufrufe[0].className, "TFrmA_DokuVW");
    // Playground 11 and record 12 are passed separately; the kind is already Lageplan, and the
    // title is made from that word and the name.
    EXPECT_EQ(aufrufe[0].args, (QVariantList{true, 3, 0, 11, 12, 0, 0, 0, 0, "A-7", "Lageplan", "Lageplan Nord", 1}));
    ASSERT_EQ(msgs.texts().size(), 2);
    EXPECT_TRUE(msgs.texts()[1].contains("D000002.pdf")) << msgs.texts()[1].toStdString();
    EXPECT_TRUE(oeffner.dateien.isEmpty());
}

// ---- GPS -----------------------------------------------------------------------------------------------

TEST(GpsDatei, LinesAndWhatTheyGive) {
    struct Fall {
        const char* zeile;
        const char* n;
        const char* o;
    };
    // The expected values have a decimal point whichever sign the file uses. Only the first line
    // counts, and one missing half empties both: from "48,1 |" not even the latitude is kept.
    const Fall faelle[] = {
        {"48,12345 | 11,54321 \r\n", "48.12345", "11.54321"},
        {"48.1 | -7.5 \nzweite Zeile", "48.1", "-7.5"},
        {"48,1 | \n", "", ""},          // ends in "|": no longitude
        {"48,1 11,5 \n", "", ""},       // no "|"
        {"| 11,5 \n", "", ""},          // "|" first
        {"   \n", "", ""},
        {"", "", ""},
        {"Nord | Ost \n", "", ""},
    };
    QTemporaryDir dir;
    const QString datei = dir.filePath("aktpos.pos");
    for (const Fall& f : faelle) {
        testsupport::writeFile(datei, f.zeile);
        const GpsPosition g = Lies_GPSPOS(datei);
        // datei tells whether the file was there and not whether it held a position, hence true
        // even for the empty file.
        EXPECT_TRUE(g.datei);
        EXPECT_EQ(g.koordN, f.n) << f.zeile;
        EXPECT_EQ(g.koordO, f.o) << f.zeile;
    }
    EXPECT_FALSE(Lies_GPSPOS(dir.filePath("fehlt.pos")).datei);
}

namespace {

class GpsKnopf : public ::testing::Test {
protected:
    void SetUp() override {
        // Moves the drive on which the position file is looked for into a temporary folder, so
        // each test begins without a file and none on the machine is read or deleted.
        qputenv("QUORVIK_DRIVE_C", laufwerk.path().toLocal8Bit());
        datei = laufwerk.filePath("jymgmbh/daten/aktpos.pos");
    }
    void TearDown() override { qunsetenv("QUORVIK_DRIVE_C"); }
    void schreibe(const QByteArray& zeile) { testsupport::writeFile(datei, zeile); }
    QTemporaryDir laufwerk;
    QString datei;
    ScriptedMessages msgs;
};

} // namespace

TEST_F(GpsKnopf, NoFileMeansTheSensorIsNotActive) {
    EXPECT_FALSE(BtnGPSClick("", ""));
    EXPECT_EQ(msgs.texts(), QStringList{"GPS-Position:\r\n\r\nDer GPS-Sensor ist nicht aktiv."});
}

TEST_F(GpsKnopf, NewPositionWithoutAskingWhenNoneIsStored) {
    schreibe("48,12345 | 11,54321 ");
    // Confirms that the button reads the very path the test wrote to; otherwise the check at the
    // end that the file is gone would prove little.
    EXPECT_EQ(gpsDatei(), datei);
    const auto k = BtnGPSClick("", "");
    ASSERT_TRUE(k);
    EXPECT_EQ(k->koordN, "48.12345");
    EXPECT_EQ(k->koordO, "11.54321");
    EXPECT_TRUE(msgs.texts().isEmpty());
    // The file is deleted once it has been read, so a later click cannot take the same reading
    // again.
    EXPECT_FALSE(QFile::exists(datei));
}

TEST_F(GpsKnopf, StoredPositionIsReplacedOnlyOnYes) {
    schreibe("48,12345 | 11,54321 ");
    msgs.answerNext(MsgAnswer::No);
    EXPECT_FALSE(BtnGPSClick("50.1", "7.2"));
    // The question shows longitude before latitude, 7.2 - 50.1, while the arguments are passed the
    // other way round.
    EXPECT_EQ(msgs.texts(), QStringList{"ACHTUNG:\r\n\r\nSollen die derzeit gespeicherten GPS-Werte\r\n7.2 - 50.1\r\nmit den aktuell "
                                        "neu ermittelten Werten:\r\n48.12345 - 11.54321\r\nüberschrieben werden?"});
    EXPECT_FALSE(QFile::exists(datei)) << "deleted on No too";

    // Written anew because the first click used up the file even though the answer was No.
    schreibe("48,12345 | 11,54321 ");
    msgs.answerNext(MsgAnswer::Yes);
    const auto k = BtnGPSClick("50.1", "7.2");
    ASSERT_TRUE(k);
    EXPECT_EQ(k->koordN, "48.12345");
    EXPECT_FALSE(QFile::exists(datei));
}

TEST_F(GpsKnopf, LineWithoutPositionChangesNothingAndSaysSo) {
    // Nothing follows the bar, so there is no longitude. No answer is queued either, as the stored
    // 50.1 and 7.2 must be kept without a question.
    schreibe("48,12345 |\r\n");
    EXPECT_FALSE(BtnGPSClick("50.1", "7.2"));
    EXPECT_EQ(msgs.texts(), QStringList{kGpsUngueltig}) << "no question that would empty the stored values";
    EXPECT_FALSE(QFile::exists(datei));
}

#include "Karte_test.moc"
