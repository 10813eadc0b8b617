#include "documents/A_DokuVW_form.h"

#include "contacts/Vako_Kunden_form.h"
#include "core/DataModule.h"
#include "core/ITB_Func.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "core/a_VAKO_Listen.h"
#include "findings/KatalogSeiten_form.h"
#include "findings/Material_Stamm.h"
#include "findings/Objekt_Befund_Stamm.h"
#include "findings/SPP_Befund_Erl_form.h"
#include "platform/MessageService.h"
#include "playgrounds/Karte.h"
#include "support/Kunde.h"
#include "support/Files.h"
#include "support/DbSperre.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QColor>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QUrl>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QAbstractButton>
#include <QPdfWriter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>

using documents::TFrmA_DokuVW;

// Stands in for the desktop's program that opens a file.
class DokOeffner : public QObject {
    Q_OBJECT
public:
    QStringList dateien;
public Q_SLOTS:
    void oeffne(const QUrl& u) { dateien.append(u.toLocalFile()); }
};
using platform::MsgAnswer;
using testsupport::kind;
using testsupport::tippe;
using testsupport::wennModal;

namespace {

class DokuFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        ordner_ = dir_.filePath(QStringLiteral("Dokumente"));
        QDir().mkpath(ordner_);
        testsupport::writeFile(QDir(ordner_).filePath(documents::kMarkerDatei), "");
        dm().paths.sDokDir = ordner_;
        dm().paths.sIniFileName = dir_.filePath(QStringLiteral("vako.ini"));
        dm().GlHeute = QStringLiteral("10.03.2022");
        dm().GlZugriff = 8;
        // a user who may write the record card and its documents: the callers open the window to file
        anmelden(3, 8);
        conn().execute("INSERT INTO VAKO028 (Mandant, LfdNr, LfdNr_VAKO005, Funktion, Vollzugriff, Lesen, Aendern, Schreiben) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       {1, 1, 3, "Karteikarte", 0, 1, 1, 1});
        // the playground and object (11, 12) the callers file documents on
        testsupport::zeilenDa(conn(), "VAKO010", {11, 12});
        TFrmA_DokuVW::registerWindow();
        TFrmA_DokuVW::dateiWahl = [this](QWidget*, const QString&) { return gewaehlt_; };
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &oeffner_, "oeffne");
    }
    void TearDown() override {
        TFrmA_DokuVW::dateiWahl = {};
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        core::WindowRegistry::remove(QStringLiteral("TFrmA_DokuVW"));
        VakoDbTest::TearDown();
    }
    QString datei(const QString& name, const QByteArray& inhalt = "Inhalt") {
        const QString p = QDir(dir_.filePath(QStringLiteral("scan"))).filePath(name);
        testsupport::writeFile(p, inhalt);
        return p;
    }
    QString pdf(const QString& name) {
        const QString p = dir_.filePath(name);
        QPdfWriter w(p);
        QPainter g(&w);
        g.setFont(QFont(QStringLiteral("DejaVu Sans"), 40));
        g.drawText(QRect(0, 0, w.width(), w.height() / 4), Qt::AlignCenter, QStringLiteral("Prüfbericht Nord"));
        g.fillRect(QRect(w.width() / 4, w.height() / 3, w.width() / 2, w.height() / 4), Qt::darkGreen);
        return p;
    }
    QString jpeg(const QString& name) {
        const QString p = dir_.filePath(name);
        QImage bild(320, 200, QImage::Format_RGB32);
        bild.fill(Qt::yellow);
        QPainter g(&bild);
        g.fillRect(40, 40, 120, 80, Qt::blue);
        g.end();
        bild.save(p, "JPEG");
        return p;
    }
    // As a user files a document: "Import / Neu", the file, a kind, a title, "Speichern"; the source is kept.
    void legeAb(QWidget& f, const QString& quelle, const QString& titel) {
        gewaehlt_ = quelle;
        boxes_.answerNext(MsgAnswer::No);   // "Soll das Ursprungsdokument gelöscht werden?"
        kind<QPushButton>(f, "BtnImport")->click();
        auto* art = kind<QComboBox>(f, "CBDokArt");
        if (art->isEnabled()) art->setCurrentText(QStringLiteral("Bericht"));
        tippe(kind<QLineEdit>(f, "EdTitel"), titel);
        kind<QPushButton>(f, "BtnSpeichern")->click();
    }
    db::Rows zeilen() { return conn().select(QStringLiteral("SELECT * FROM VAKO091 ORDER BY LfdNr")); }
    // The archive form comes up for the caller (no placeholder): a document filed there carries the links.
    void erwarteAblageMit(const std::function<void()>& rufe, const std::function<void(const db::Row&)>& pruefe) {
        bool gelaufen = false;
        wennModal<TFrmA_DokuVW>([&](TFrmA_DokuVW& f) {
            legeAb(f, datei(QStringLiteral("brief.pdf")), QStringLiteral("Vom Aufrufer"));
            EXPECT_EQ(f.zustand(), 'B');
            gelaufen = true;
            kind<QPushButton>(f, "BtnSchliessen")->click();
        });
        rufe();
        ASSERT_TRUE(gelaufen) << "the archive form did not open";
        const db::Rows r = zeilen();
        ASSERT_EQ(r.size(), 1);
        EXPECT_TRUE(QFileInfo::exists(QDir(ordner_).filePath(r[0].str("DateiName"))));
        pruefe(r[0]);
    }
    QString ordner_, gewaehlt_;
    platform::ScriptedMessages boxes_;
    DokOeffner oeffner_;
};

TEST_F(DokuFenster, CustomerFormFilesForItsContact) {
    contacts::TFrm_Kunden::registerWindow();
    dm().GlZ1 = 1;
    testsupport::mitGenannten(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", 10}, {"KdNr", "00010"}, {"SuchName", "BONN"},
                                                       {"Name1", "Stadt Bonn"}, {"AdrArt", "1000000000"}});
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        kind<QTabWidget>(w, "PageControl")->setCurrentWidget(kind<QWidget>(w, "TabDokumente"));
        erwarteAblageMit([&] { kind<QPushButton>(w, "BtnDokuVw")->click(); },
                         [](const db::Row& r) { EXPECT_EQ(r.toInt("LfdNr_VAKO001"), 10); });
        // the customer's document list shows the new document
        EXPECT_EQ(kind<QTableView>(w, "GridDokumente")->model()->rowCount(), 1);
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    core::WindowRegistry::open(nullptr, dm(), {QStringLiteral("TFrm_Kunden"), QStringLiteral("Kunden-Verwaltung"),
                                               {"OArt", "VArt", "Aufruf", "Kunde"}, {"I", "S", "M", "10"}});
    core::WindowRegistry::remove(QStringLiteral("TFrm_Kunden"));
}

TEST_F(DokuFenster, ObjectPageFilesForObjectAndPlayground) {
    testsupport::zeilenDa(conn(), "VAKO001", {3});   // the maker
    erwarteAblageMit([&] { playgrounds::Dokumenten_VW(nullptr, dm(), {12, 11, 11, 3, "A-7", "Nord"}, QString(), QString()); },
                     [](const db::Row& r) {
                         EXPECT_EQ(r.toInt("LfdNr_VAKO010"), 12);
                         EXPECT_EQ(r.toInt("LfdNr_VAKO010_A"), 11);
                         EXPECT_EQ(r.toInt("LfdNr_VAKO001"), 3);   // the maker
                         EXPECT_EQ(r.str("ArtikelNr"), "A-7");
                     });
}

TEST_F(DokuFenster, SitePlanKeepsItsKindAndTitle) {
    bool gelaufen = false;
    wennModal<TFrmA_DokuVW>([&](TFrmA_DokuVW& f) {
        EXPECT_FALSE(kind<QComboBox>(f, "CBDokArt")->isEnabled());   // a preset kind is locked
        gewaehlt_ = datei(QStringLiteral("plan.png"));
        boxes_.answerNext(MsgAnswer::No);
        kind<QPushButton>(f, "BtnImport")->click();
        EXPECT_EQ(kind<QLineEdit>(f, "EdTitel")->text(), "Lageplan Nord");
        kind<QPushButton>(f, "BtnSpeichern")->click();
        gelaufen = true;
        kind<QPushButton>(f, "BtnSchliessen")->click();
    });
    playgrounds::Dokumenten_VW(nullptr, dm(), {11, 11, 11, 0, "", "Nord"}, QStringLiteral("Lageplan"), QStringLiteral("Lageplan Nord"));
    ASSERT_TRUE(gelaufen);
    ASSERT_EQ(zeilen().size(), 1);
    EXPECT_EQ(zeilen()[0].str("DokArt"), "Lageplan");
    EXPECT_EQ(zeilen()[0].str("Titel"), "Lageplan Nord");
}

TEST_F(DokuFenster, CompletionFilesForItsRecordAndObject) {
    for (auto [nr, art] : {std::pair{10, 1}, {11, 2}})
        testsupport::mitGenannten(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", nr}, {"ObjektArt", art}, {"Gruppe", 10}, {"Fehlerklasse", 4}});
    testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", 101}, {"LfdNr_VAKO010", 11}, {"Gruppe", 10}, {"Fehlerklasse", 4},
                                           {"Letzt_FK", 4}, {"Kurztext", "Kette"},
                                           {"Prf_Datum", QDateTime(QDate::currentDate().addDays(-10), QTime(9, 0))}});
    findings::ErlKontext k;
    k.objektArt = 2;
    k.objekt = 11;
    k.platz = 10;
    k.befund = 101;
    k.ausfName = "Huber";
    k.prfDat = QDate::currentDate().addDays(-10);
    dm().GlBenutzerName = "Huber";
    findings::TFrm_SPP_Befund_Erl f(dm(), k);
    f.show();
    kind<QPlainTextEdit>(f, "MemoBemerkung")->setPlainText("Kette getauscht");
    kind<QAbstractButton>(f, "RGKlasse_1")->click();
    testsupport::tippeUndVerlasse(kind<QLineEdit>(f, "ME_ZeitVon"), "8:00");
    testsupport::tippeUndVerlasse(kind<QLineEdit>(f, "ME_ZeitBis"), "0930");
    kind<QPushButton>(f, "wwDBNav1Post")->click();   // the completion is saved first: documents belong to it
    const auto erl = conn().first("SELECT LfdNr FROM VAKO041");
    ASSERT_TRUE(erl) << boxes_.texts().join("|").toStdString();
    erwarteAblageMit([&] { kind<QPushButton>(f, "BtnDokuVw")->click(); }, [&](const db::Row& r) {
        EXPECT_EQ(r.toInt("LfdNr_VAKO041"), erl->toInt("LfdNr"));
        EXPECT_EQ(r.toInt("LfdNr_VAKO010"), 11);
        EXPECT_EQ(r.toInt("LfdNr_VAKO010_A"), 10);
    });
}

TEST_F(DokuFenster, CatalogueDocumentsStayWithTheirCatalogue) {
    testsupport::mitGenannten(conn(), "VAKO058", core::Record{{"LfdNr", 2}, {"Gruppe", 2}, {"SA", "M"}, {"Abk", "MATERIAL"}, {"Bezeichnung", "Holz"}});
    erwarteAblageMit([&] { findings::katalogDokumentenVw(nullptr, dm(), 2, false, core::kZuordnungMaterial); },
                     [](const db::Row& r) {
                         EXPECT_EQ(r.toInt("LfdNr_VAKO030"), 2);
                         EXPECT_EQ(r.str("Zuordnung1"), core::kZuordnungMaterial);
                     });
    // material class 2 has it, the catalogue row 2 of the object catalogue not
    EXPECT_EQ(findings::MaterialStamm(dm()).dokumente(2, 0, false).size(), 1);
    EXPECT_TRUE(findings::ObjektBefundStamm(dm()).dokumente(2, 0, false).isEmpty());
    core::Dokumente091Args a;
    a.u_033 = 2;
    EXPECT_TRUE(core::SQL_VAKO091(dm(), a).isEmpty());
}

// The user breaks the form: cancels the file choice and saves anyway, closes with typed input.
TEST_F(DokuFenster, CancelledChoiceWritesNothingAndUnsavedInputIsAskedFor) {
    TFrmA_DokuVW f(dm(), documents::DokuKontext{true, 5});
    f.show();
    gewaehlt_.clear();
    kind<QPushButton>(f, "BtnImport")->click();
    EXPECT_TRUE(boxes_.contains("Die Dateiselektion wurde abgebrochen!"));
    EXPECT_EQ(f.zustand(), 'I');
    kind<QComboBox>(f, "CBDokArt")->setCurrentText("Bericht");
    tippe(kind<QLineEdit>(f, "EdTitel"), "Ohne Datei");
    boxes_.clear();
    kind<QPushButton>(f, "BtnSpeichern")->click();
    EXPECT_TRUE(zeilen().isEmpty());
    EXPECT_EQ(QDir(ordner_).entryList(QDir::Files).size(), 1);   // the marker alone
    boxes_.answerNext(MsgAnswer::No);   // keep the input
    kind<QPushButton>(f, "BtnSchliessen")->click();
    EXPECT_TRUE(f.isVisible());
    boxes_.answerNext(MsgAnswer::Yes);
    kind<QPushButton>(f, "BtnSchliessen")->click();
    EXPECT_FALSE(f.isVisible());
}

// The import dialog on the data folder reads none of the open database's files (SQLite's locks stay).
TEST_F(DokuFenster, ImportDialogOnTheDataFolderLeavesTheDatabaseAlone) {
    if (testsupport::usingPostgres()) GTEST_SKIP() << "no database file";
    TFrmA_DokuVW::dateiWahl = {};
    TFrmA_DokuVW f(dm(), documents::DokuKontext{true, 5});
    f.show();
    testsupport::dialogLaesstDatenbankInRuhe(dir_.filePath(dbName_ + QStringLiteral(".sqlite")), dir_.path(),
                                             [&] { kind<QPushButton>(f, "BtnImport")->click(); });
}

// A database file typed in the real file dialog is refused there, once: the window adds no "abgebrochen" of
// its own, and nothing is taken. A cancelled dialog says "abgebrochen".
TEST_F(DokuFenster, AFileTheDialogRefusesIsNamedOnceAndNotCalledCancelled) {
    TFrmA_DokuVW::dateiWahl = {};
    const QString datenbank = datei(QStringLiteral("Kopie.sqlite"));
    TFrmA_DokuVW f(dm(), documents::DokuKontext{true, 5});
    f.show();
    for (const bool abbrechen : {false, true}) {
        SCOPED_TRACE(abbrechen);
        boxes_.clear();
        wennModal<QFileDialog>([&](QFileDialog& d) {
            if (abbrechen) return d.reject();
            d.setDirectory(QFileInfo(datenbank).absolutePath());
            kind<QLineEdit>(d, "fileNameEdit")->setText(QFileInfo(datenbank).fileName());
            QMetaObject::invokeMethod(&d, "accept");
            if (d.isVisible()) d.reject();
        });
        kind<QPushButton>(f, "BtnImport")->click();
        ASSERT_EQ(boxes_.texts().size(), 1) << boxes_.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(boxes_.texts().first().contains(QStringLiteral("Kopie.sqlite")), !abbrechen) << boxes_.texts().first().toStdString();
        EXPECT_EQ(boxes_.contains("Die Dateiselektion wurde abgebrochen!"), abbrechen);
        EXPECT_TRUE(kind<QLabel>(f, "LblOrgName")->text().isEmpty());
    }
}

// "Import/Neu" on a link to the open database, its -wal or -shm under another name: refused naming it, never
// read for the preview, nothing filed, and the database keeps its locks.
TEST_F(DokuFenster, ALinkToTheDatabaseIsRefusedAndNotPreviewed) {
    const testsupport::OffeneSqlite offen(conn(), dir_.filePath(QStringLiteral("uebergabe")));
    ASSERT_FALSE(offen.datei().isEmpty());
    const QString plan = dir_.filePath(QStringLiteral("plan.pdf"));
    TFrmA_DokuVW f(dm(), documents::DokuKontext{true, 5});
    f.show();
    for (const testsupport::DatenbankLink& l : testsupport::kDatenbankLinks) {
        SCOPED_TRACE(l.name());
        ASSERT_TRUE(testsupport::legeLinkAn(offen.datei(), l, plan));
        gewaehlt_ = plan;
        boxes_.clear();
        kind<QPushButton>(f, "BtnImport")->click();
        EXPECT_TRUE(boxes_.contains(plan)) << boxes_.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(kind<QLabel>(f, "LblOrgName")->text().isEmpty());
        ASSERT_TRUE(offen.unberuehrt());
    }
    kind<QComboBox>(f, "CBDokArt")->setCurrentText(QStringLiteral("Bericht"));
    tippe(kind<QLineEdit>(f, "EdTitel"), QStringLiteral("Plan"));
    kind<QPushButton>(f, "BtnSpeichern")->click();
    EXPECT_TRUE(zeilen().isEmpty());
}

TEST_F(DokuFenster, DeletingInTheFormMovesTheFileAndListsItAsDeleted) {
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    legeAb(f, datei(QStringLiteral("a.pdf")), QStringLiteral("Erstes"));
    legeAb(f, datei(QStringLiteral("b.pdf")), QStringLiteral("Zweites"));
    auto* grid = kind<QTableView>(f, "GridDok");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    const QString name = grid->model()->index(grid->currentIndex().row(), 5).data().toString();
    kind<QPushButton>(f, "BtnAendern")->click();
    boxes_.answerNext(MsgAnswer::Yes);
    kind<QPushButton>(f, "BtnLoeschen")->click();
    EXPECT_TRUE(boxes_.contains("wunschgemäß GELÖSCHT"));
    EXPECT_TRUE(QFileInfo::exists(QDir(ordner_).filePath(documents::kGeloescht + "/" + name)));
    EXPECT_EQ(grid->model()->rowCount(), 1);
    kind<QComboBox>(f, "CBArtFilter")->setCurrentText("GELÖSCHTE");
    emit kind<QComboBox>(f, "CBArtFilter")->textActivated("GELÖSCHTE");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 5).data().toString(), name);
    EXPECT_EQ(kind<QLabel>(f, "LblAnzahl")->text(), "Anzahl gefunden: 1");
}

TEST_F(DokuFenster, PreviewShowsPdfAndPicture) {
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.resize(1500, 900);
    f.show();
    legeAb(f, pdf(QStringLiteral("bericht.pdf")), QStringLiteral("PDF"));
    legeAb(f, jpeg(QStringLiteral("foto.jpg")), QStringLiteral("Foto"));
    auto* grid = kind<QTableView>(f, "GridDok");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    kind<QComboBox>(f, "CBSort")->setCurrentIndex(3);   // by title: "Foto", "PDF"
    testsupport::klickeZeile(grid, 1);
    EXPECT_TRUE(f.vorschauPdf());
    const QString schuss = qEnvironmentVariable("QUORVIK_SHOTS");
    if (!schuss.isEmpty()) {
        testsupport::warteBis([] { return false; }, 1500);   // the page renders in the background
        f.grab().save(schuss + "/doku_pdf.png");
    }
    testsupport::klickeZeile(grid, 0);
    EXPECT_TRUE(f.vorschauBild());
    if (!schuss.isEmpty()) {
        testsupport::warteBis([] { return false; }, 300);
        f.grab().save(schuss + "/doku_jpg.png");
    }
    // a file gone from the folder: one warning, no preview
    QFile::remove(QDir(ordner_).filePath(grid->model()->index(1, 5).data().toString()));
    boxes_.clear();
    testsupport::klickeZeile(grid, 1);
    EXPECT_FALSE(f.vorschauPdf());
    EXPECT_EQ(boxes_.texts().size(), 1);
}

} // namespace

namespace {

TEST_F(DokuFenster, ListButtonWritesTheCheckListOfWhatIsShown) {
    dm().paths.sReportDir = dir_.filePath(QStringLiteral("Berichte"));
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    legeAb(f, datei(QStringLiteral("a.pdf")), QStringLiteral("Eins"));
    boxes_.clear();
    kind<QPushButton>(f, "BtnListe")->click();
    EXPECT_TRUE(boxes_.contains("Firmen-Stammdaten"));   // no own-company row in this database
    EXPECT_TRUE(QFileInfo::exists(dir_.filePath(QStringLiteral("Berichte/DokKontolle.pdf"))));
}

} // namespace

namespace {

// A document of an object, changed from the customer form's call: its title changes, its links stay.
TEST_F(DokuFenster, AChangeFromAnotherContextKeepsTheDocumentsLinks) {
    erwarteAblageMit([&] { playgrounds::Dokumenten_VW(nullptr, dm(), {12, 11, 11, 0, "", "Nord"}, QString(), QString()); },
                     [](const db::Row&) {});
    TFrmA_DokuVW f(dm(), documents::DokuKontext{true, 0, 0, 11, 11});   // the playground's documents
    f.show();
    ASSERT_EQ(kind<QTableView>(f, "GridDok")->model()->rowCount(), 1);
    kind<QPushButton>(f, "BtnAendern")->click();
    auto* titel = kind<QLineEdit>(f, "EdTitel");
    titel->clear();
    tippe(titel, "Neuer Titel");
    kind<QPushButton>(f, "BtnSpeichern")->click();
    const db::Row r = zeilen().first();
    EXPECT_EQ(r.str("Titel"), "Neuer Titel");
    EXPECT_EQ(r.toInt("LfdNr_VAKO010"), 12);
    EXPECT_EQ(r.toInt("LfdNr_VAKO010_A"), 11);
    EXPECT_TRUE(QFileInfo::exists(QDir(ordner_).filePath(r.str("DateiName"))));
}

} // namespace

namespace {

// Links chosen in the link panel are the ones written; a read-only call offers no filing.
TEST_F(DokuFenster, LinksChosenInThePanelAreWritten) {
    testsupport::zeilenDa(conn(), "VAKO001", {77});   // the contact and the playground the searches answer
    testsupport::zeilenDa(conn(), "VAKO010", {5});
    // the contact search is asked only when one is registered; the recorder answers in its place
    core::WindowRegistry::add(QStringLiteral("TFrm_KundIdent"), [](QWidget*, core::TDataModule01&, const QVariantList&) { return 0; });
    core::WindowRegistry::setRecorder([](const core::WindowCall& c) {
        if (c.className == "TFrm_KundIdent") return core::WindowResult{1, {{"Erg_LfdNr", 77}, {"Erg_SName", "MUELLER"}}};
        return core::WindowResult{1, {{"Erg_LfdNr", 5}, {"Erg_Bez", "Spielplatz Süd"}}};
    });
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    gewaehlt_ = datei(QStringLiteral("plan.txt"));
    kind<QPushButton>(f, "BtnImport")->click();
    // no preview for a text: its program opens a copy of it
    ASSERT_EQ(oeffner_.dateien.size(), 1);
    EXPECT_EQ(QFileInfo(oeffner_.dateien[0]).fileName(), QFileInfo(gewaehlt_).fileName());
    EXPECT_EQ(testsupport::readAll(oeffner_.dateien[0]), testsupport::readAll(gewaehlt_));
    EXPECT_FALSE(f.vorschauPdf() || f.vorschauBild());
    kind<QPushButton>(f, "BtnZuordnung")->click();
    kind<QPushButton>(f, "EdKontaktSuch")->click();
    kind<QPushButton>(f, "EdPlatzSuch")->click();
    EXPECT_EQ(kind<QLineEdit>(f, "EdKontakt")->text(), "MUELLER");
    kind<QPushButton>(f, "BtnSetzen")->click();
    core::WindowRegistry::setRecorder({});
    core::WindowRegistry::remove(QStringLiteral("TFrm_KundIdent"));
    kind<QComboBox>(f, "CBDokArt")->setCurrentText("Plan");
    tippe(kind<QLineEdit>(f, "EdTitel"), "Plan Süd");
    boxes_.answerNext(MsgAnswer::No);
    kind<QPushButton>(f, "BtnSpeichern")->click();
    ASSERT_EQ(zeilen().size(), 1);
    const db::Row r = zeilen().first();
    EXPECT_EQ(r.toInt("LfdNr_VAKO001"), 77);
    EXPECT_EQ(r.toInt("LfdNr_VAKO010_A"), 5);
    EXPECT_EQ(r.toInt("LfdNr_VAKO010"), 5);   // a playground's own document names it twice

    TFrmA_DokuVW lesen(dm(), documents::DokuKontext{true, 77, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}, 0});
    lesen.show();
    EXPECT_FALSE(kind<QPushButton>(lesen, "BtnImport")->isEnabled());
    EXPECT_FALSE(kind<QPushButton>(lesen, "BtnAendern")->isEnabled());
    EXPECT_FALSE(kind<QPushButton>(lesen, "BtnZuordnung")->isEnabled());
    EXPECT_EQ(kind<QTableView>(lesen, "GridDok")->model()->rowCount(), 1);
}

TEST_F(DokuFenster, SearchAndCheckMode) {
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    legeAb(f, datei(QStringLiteral("a.pdf")), QStringLiteral("Wartungsvertrag"));
    legeAb(f, datei(QStringLiteral("b.pdf")), QStringLiteral("Prüfbuch"));
    auto* grid = kind<QTableView>(f, "GridDok");
    TFrmA_DokuVW::suchWahl = [](QWidget*) { return QStringLiteral("wartung*"); };
    kind<QPushButton>(f, "BtnSuchen")->click();
    TFrmA_DokuVW::suchWahl = {};
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_TRUE(kind<QPushButton>(f, "BtnEndeSel")->isVisible());
    kind<QPushButton>(f, "BtnEndeSel")->click();
    EXPECT_EQ(grid->model()->rowCount(), 2);

    // a stored file gone: shown red in check mode, one row at a time and no box per row
    const QString weg = grid->model()->index(0, 5).data().toString();
    QFile::remove(QDir(ordner_).filePath(weg));
    boxes_.clear();
    kind<QPushButton>(f, "BtnCheck")->click();
    EXPECT_TRUE(boxes_.texts().isEmpty());
    EXPECT_EQ(grid->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_NE(grid->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

// A file of the store itself (or of its "Geloescht") may still be another document's: it is filed as a
// copy and never offered for deletion, and the file dialog never opens in the store.
TEST_F(DokuFenster, AFileOfTheStoreIsNeverOfferedForDeletion) {
    QStringList dialogOrdner;
    TFrmA_DokuVW::dateiWahl = [&](QWidget*, const QString& o) {
        dialogOrdner << o;
        return gewaehlt_;
    };
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    legeAb(f, datei(QStringLiteral("a.pdf")), QStringLiteral("Erstes"));
    const QString gespeichert = QDir(ordner_).filePath(zeilen().first().str("DateiName"));
    const QString geloescht = QDir(ordner_).filePath("Geloescht/D2022_000009.pdf");
    testsupport::writeFile(geloescht, "alt");
    core::WriteIniItem(dm().paths.sIniFileName, "Directories", "DokImp_Dir", ordner_);   // as an earlier run left it
    for (const QString& quelle : {gespeichert, geloescht}) {
        gewaehlt_ = quelle;
        boxes_.clear();
        dialogOrdner.clear();
        kind<QPushButton>(f, "BtnImport")->click();
        kind<QComboBox>(f, "CBDokArt")->setCurrentText("Bericht");
        tippe(kind<QLineEdit>(f, "EdTitel"), "Kopie");
        kind<QPushButton>(f, "BtnSpeichern")->click();
        EXPECT_FALSE(boxes_.contains("Soll das Ursprungsdokument gelöscht werden?")) << quelle.toStdString();
        EXPECT_FALSE(boxes_.contains("FRAGE zur Bildquelle")) << quelle.toStdString();
        EXPECT_TRUE(QFileInfo::exists(quelle)) << quelle.toStdString();
        EXPECT_EQ(dialogOrdner, QStringList{QDir::homePath()});
    }
    const db::Rows r = zeilen();
    ASSERT_EQ(r.size(), 3);
    for (const db::Row& z : r) EXPECT_TRUE(QFileInfo::exists(QDir(ordner_).filePath(z.str("DateiName")))) << z.str("DateiName").toStdString();
}

// A filing killed before its commit left a stored file without a row: "Check" settles it once it is old.
TEST_F(DokuFenster, CheckSettlesWhatAKilledFilingLeft) {
    const QString quelle = datei(QStringLiteral("a.pdf")), ordner = ordner_;
    const int status = testsupport::imKind(testsupport::testParams(dir_.path(), dbName_), [&](core::TDataModule01& ws) {
        ws.paths.sDokDir = ordner;
        ws.GlHeute = QStringLiteral("10.03.2022");
        testsupport::toetenBei("dokument.vorCommit");
        documents::DokumentDaten d;
        d.dokArt = QStringLiteral("Bericht");
        d.titel = QStringLiteral("Abgebrochen");
        documents::dokumentAblegen(ws, quelle, d, QDateTime::currentDateTime());
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const QDir d(ordner_);
    ASSERT_TRUE(d.exists("D2022_000002.pdf"));
    for (const QString& n : d.entryList(QDir::Files | QDir::Hidden)) {
        QFile alt(d.filePath(n));
        ASSERT_TRUE(alt.open(QIODevice::ReadWrite));
        alt.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    kind<QPushButton>(f, "BtnCheck")->click();
    EXPECT_EQ(d.entryList(QDir::Files | QDir::Hidden), QStringList{documents::kMarkerDatei});
    EXPECT_TRUE(QFileInfo::exists(quelle));
    EXPECT_TRUE(zeilen().isEmpty());
}

// A folder whose name holds a line break would add keys to vako.ini: refused naming it, the file as it was.
TEST_F(DokuFenster, AnotherSourceFolderMayBecomeTheImportFolder) {
    {
        TFrmA_DokuVW f(dm(), documents::DokuKontext{});
        f.show();
        gewaehlt_ = datei(QStringLiteral("neu\n[Anwendung]\nServiceKennwort=1/a.pdf"));
        const QByteArray vorher = testsupport::readAll(dm().paths.sIniFileName);
        boxes_.answerNext(MsgAnswer::Yes);
        kind<QPushButton>(f, "BtnImport")->click();
        EXPECT_TRUE(boxes_.contains("FRAGE zur Bildquelle"));
        EXPECT_TRUE(boxes_.contains("neu<LF>[Anwendung]<LF>ServiceKennwort=1")) << boxes_.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(testsupport::readAll(dm().paths.sIniFileName), vorher);
    }
    boxes_.clear();
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    gewaehlt_ = datei(QStringLiteral("a.pdf"));
    boxes_.answerNext(MsgAnswer::Yes);   // "Soll der aktuell gewählte Pfad als neuer Standard-Pfad übernommen werden?"
    kind<QPushButton>(f, "BtnImport")->click();
    EXPECT_TRUE(boxes_.contains("FRAGE zur Bildquelle"));
    EXPECT_TRUE(testsupport::readAll(dm().paths.sIniFileName).contains("DokImp_Dir"));
}

} // namespace

namespace {

// A date typed into the list's period that cannot be: refused naming its field, the list stays as it was.
TEST_F(DokuFenster, ABadFilterDateIsRefusedNamingItsField) {
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    legeAb(f, datei(QStringLiteral("a.pdf")), QStringLiteral("Eins"));
    auto* grid = kind<QTableView>(f, "GridDok");
    auto* bis = kind<QLineEdit>(f, "EdBis");
    testsupport::tippeUndVerlasse(bis, "01.01.2001");
    ASSERT_EQ(grid->model()->rowCount(), 0);
    struct Fall {
        const char* feld;
        const char* text;
        const char* name;
    };
    for (const Fall& fall : {Fall{"EdBis", "32.01.2024", "„bis“"}, Fall{"EdVon", "1.13.2020", "„von“"}}) {
        boxes_.clear();
        testsupport::tippeUndVerlasse(kind<QLineEdit>(f, fall.feld), QString::fromUtf8(fall.text));
        EXPECT_TRUE(boxes_.contains(QString::fromUtf8(fall.name))) << fall.feld << ": " << boxes_.texts().join("|").toStdString();
        EXPECT_EQ(grid->model()->rowCount(), 0) << fall.feld;
        kind<QLineEdit>(f, fall.feld)->setText(fall.feld == QByteArray("EdBis") ? "01.01.2001" : "01.01.2000");
    }
    // a period that ends before it starts is refused too
    boxes_.clear();
    testsupport::tippeUndVerlasse(kind<QLineEdit>(f, "EdVon"), "01.01.2030");
    EXPECT_TRUE(boxes_.contains("liegt nach")) << boxes_.texts().join("|").toStdString();
}

// A document changed so that the kind filter hides it: the window shows and edits that document, not
// the next one the filter lets through.
TEST_F(DokuFenster, ADocumentSavedOutOfTheFilterStaysTheOneShown) {
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    legeAb(f, datei(QStringLiteral("a.pdf")), QStringLiteral("Alpha"));
    legeAb(f, datei(QStringLiteral("b.pdf")), QStringLiteral("Beta"));
    auto* grid = kind<QTableView>(f, "GridDok");
    auto* filter = kind<QComboBox>(f, "CBArtFilter");
    filter->setCurrentText("Bericht");
    emit filter->textActivated("Bericht");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    kind<QComboBox>(f, "CBSort")->setCurrentIndex(3);   // by title: "Alpha", "Beta"
    testsupport::klickeZeile(grid, 0);
    ASSERT_EQ(kind<QLineEdit>(f, "EdTitel")->text(), "Alpha");
    kind<QPushButton>(f, "BtnAendern")->click();
    kind<QComboBox>(f, "CBDokArt")->setCurrentText("Foto");
    kind<QPushButton>(f, "BtnSpeichern")->click();
    ASSERT_EQ(zeilen().first().str("DokArt"), "Foto");
    EXPECT_EQ(kind<QLineEdit>(f, "EdTitel")->text(), "Alpha");
    EXPECT_EQ(kind<QComboBox>(f, "CBDokArt")->currentText(), "Foto");
    EXPECT_EQ(kind<QLabel>(f, "LblId")->text(), zeilen().first().str("LfdNr"));
    ASSERT_TRUE(grid->currentIndex().isValid());
    EXPECT_EQ(grid->model()->index(grid->currentIndex().row(), 2).data().toString(), "Alpha");
}

// While a document is changed the list may be filtered: an empty list takes nothing of the typed input,
// and the save stores it for that document.
TEST_F(DokuFenster, AFilterChangedWhileEditingKeepsTheTypedInput) {
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    legeAb(f, datei(QStringLiteral("a.pdf")), QStringLiteral("Alt"));
    kind<QPushButton>(f, "BtnAendern")->click();
    auto* titel = kind<QLineEdit>(f, "EdTitel");
    titel->clear();
    tippe(titel, "Neu getippt");
    auto* filter = kind<QComboBox>(f, "CBArtFilter");
    filter->setCurrentText("GELÖSCHTE");
    emit filter->textActivated("GELÖSCHTE");
    ASSERT_EQ(kind<QTableView>(f, "GridDok")->model()->rowCount(), 0);
    EXPECT_EQ(titel->text(), "Neu getippt");
    EXPECT_EQ(f.zustand(), 'E');
    boxes_.clear();
    kind<QPushButton>(f, "BtnSpeichern")->click();
    EXPECT_EQ(zeilen().first().str("Titel"), "Neu getippt") << boxes_.texts().join("|").toStdString();
    EXPECT_EQ(titel->text(), "Neu getippt");
}

// Title and key word take as much as their columns hold; what is typed is stored whole.
// Title and keywords take 60 typed characters; a longer text stored before is shown whole and kept by a change.
TEST_F(DokuFenster, TitleAndKeyWordTakeSixtyCharactersAndLongerStoredTextsStayWhole) {
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    const QString titel = QString(58, QLatin1Char('T')) + "ÄÖ", stichwort = QString(58, QLatin1Char('s')) + "ßü";
    gewaehlt_ = datei(QStringLiteral("lang.pdf"));
    boxes_.answerNext(MsgAnswer::No);
    kind<QPushButton>(f, "BtnImport")->click();
    kind<QComboBox>(f, "CBDokArt")->setCurrentText("Bericht");
    tippe(kind<QLineEdit>(f, "EdTitel"), titel + "x");
    tippe(kind<QLineEdit>(f, "EdStichwort"), stichwort + "x");
    kind<QPushButton>(f, "BtnSpeichern")->click();
    ASSERT_EQ(zeilen().size(), 1);
    EXPECT_EQ(zeilen().first().str("Titel"), titel);
    EXPECT_EQ(zeilen().first().str("Stichwort"), stichwort);

    const QString langTitel = QString(79, QLatin1Char('L')) + "Ü", langStich = QString(239, QLatin1Char('k')) + "ä";
    conn().execute("UPDATE VAKO091 SET Titel=?, Stichwort=?", {langTitel, langStich});
    TFrmA_DokuVW g(dm(), documents::DokuKontext{});
    g.show();
    testsupport::klickeZeile(kind<QTableView>(g, "GridDok"), 0);
    EXPECT_EQ(kind<QLineEdit>(g, "EdTitel")->text(), langTitel);
    EXPECT_EQ(kind<QLineEdit>(g, "EdStichwort")->text(), langStich);
    kind<QPushButton>(g, "BtnAendern")->click();
    kind<QComboBox>(g, "CBDokArt")->setCurrentText("Plan");
    kind<QPushButton>(g, "BtnSpeichern")->click();
    EXPECT_EQ(zeilen().first().str("DokArt"), "Plan");
    EXPECT_EQ(zeilen().first().str("Titel"), langTitel);
    EXPECT_EQ(zeilen().first().str("Stichwort"), langStich);
}

// "Abbrechen" drops the change and leaves an empty new document ("NEU"); a click into the list shows a
// stored one again, and closing asks nothing more.
TEST_F(DokuFenster, CancellingAChangeEmptiesThePanelForANewDocument) {
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    legeAb(f, datei(QStringLiteral("a.pdf")), QStringLiteral("Alpha"));
    legeAb(f, datei(QStringLiteral("b.pdf")), QStringLiteral("Beta"));
    auto* grid = kind<QTableView>(f, "GridDok");
    kind<QComboBox>(f, "CBSort")->setCurrentIndex(3);   // by title: "Alpha", "Beta"
    testsupport::klickeZeile(grid, 0);
    kind<QPushButton>(f, "BtnAendern")->click();
    auto* titel = kind<QLineEdit>(f, "EdTitel");
    titel->clear();
    tippe(titel, "Verworfen");
    kind<QPushButton>(f, "BtnAbbrechen")->click();
    EXPECT_EQ(f.zustand(), 'I');
    EXPECT_EQ(titel->text(), "");
    EXPECT_EQ(kind<QLabel>(f, "LblId")->text(), "");
    EXPECT_EQ(kind<QLabel>(f, "LblStatus")->text(), "NEU");
    EXPECT_TRUE(kind<QPushButton>(f, "BtnSpeichern")->isEnabled());
    EXPECT_TRUE(kind<QPushButton>(f, "BtnAbbrechen")->isEnabled());
    EXPECT_FALSE(kind<QPushButton>(f, "BtnAendern")->isEnabled());
    testsupport::klickeZeile(grid, 0);
    EXPECT_EQ(f.zustand(), 'B');
    EXPECT_EQ(titel->text(), "Alpha");
    testsupport::klickeZeile(grid, 1);
    EXPECT_EQ(titel->text(), "Beta");
    boxes_.clear();
    kind<QPushButton>(f, "BtnSchliessen")->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(boxes_.texts().isEmpty()) << boxes_.texts().join("|").toStdString();
    EXPECT_EQ(zeilen().first().str("Titel"), "Alpha");
}

// A file chosen for filing is input too: Escape asks before it goes, "Nein" and Enter keep it.
TEST_F(DokuFenster, AChosenFileIsAskedForBeforeTheWindowCloses) {
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    gewaehlt_ = datei(QStringLiteral("scan.pdf"));
    boxes_.answerNext(MsgAnswer::No);   // the import folder stays
    kind<QPushButton>(f, "BtnImport")->click();
    ASSERT_EQ(f.zustand(), 'I');
    for (int i : {1, 2, 0}) {   // "Nein", Enter, then "Ja"
        const testsupport::Antwort& a = testsupport::kJaNeinEnter[i];
        boxes_.clear();
        a.naechste(boxes_);
        testsupport::taste(&f, Qt::Key_Escape);
        EXPECT_TRUE(boxes_.contains("Sollen die durchgeführten Eingaben verworfen werden?")) << a.name;
        EXPECT_EQ(f.isVisible(), !a.ja()) << a.name;
    }
    EXPECT_TRUE(zeilen().isEmpty());
}

// A link chosen or removed in the link panel is input: closing asks before it goes.
TEST_F(DokuFenster, AChangedLinkIsAskedForBeforeTheWindowCloses) {
    core::WindowRegistry::setRecorder([](const core::WindowCall&) {
        return core::WindowResult{1, {{"Erg_LfdNr", 5}, {"Erg_Bez", "Spielplatz Süd"}}};
    });
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    legeAb(f, datei(QStringLiteral("a.pdf")), QStringLiteral("Plan"));
    for (const char* knopf : {"EdPlatzSuch", "EdPlatzWeg"}) {
        kind<QPushButton>(f, "BtnAendern")->click();
        kind<QPushButton>(f, "BtnZuordnung")->click();
        kind<QPushButton>(f, knopf)->click();
        boxes_.clear();
        boxes_.answerNext(MsgAnswer::No);
        testsupport::taste(&f, Qt::Key_Escape);
        EXPECT_TRUE(boxes_.contains("Sollen die durchgeführten Eingaben verworfen werden?")) << knopf;
        EXPECT_TRUE(f.isVisible()) << knopf;
        kind<QPushButton>(f, "BtnSpeichern")->click();
    }
    core::WindowRegistry::setRecorder({});
    EXPECT_EQ(zeilen().first().toInt("LfdNr_VAKO010_A"), 0);
}

// "Löschen" belongs to the document being changed: another row clicked meanwhile (to look at its preview)
// is not the one deleted.
TEST_F(DokuFenster, DeleteTakesTheDocumentInHandNotTheRowLookedAt) {
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    legeAb(f, datei(QStringLiteral("a.pdf")), QStringLiteral("Alpha"));
    legeAb(f, datei(QStringLiteral("b.pdf")), QStringLiteral("Beta"));
    auto* grid = kind<QTableView>(f, "GridDok");
    kind<QComboBox>(f, "CBSort")->setCurrentIndex(3);   // by title: "Alpha", "Beta"
    testsupport::klickeZeile(grid, 0);
    const QString alpha = kind<QLabel>(f, "LblDateiName")->text();
    kind<QPushButton>(f, "BtnAendern")->click();
    testsupport::klickeZeile(grid, 1);
    ASSERT_EQ(kind<QLineEdit>(f, "EdTitel")->text(), "Alpha");
    boxes_.clear();
    boxes_.answerNext(MsgAnswer::Yes);
    kind<QPushButton>(f, "BtnLoeschen")->click();
    EXPECT_TRUE(boxes_.contains("Soll das Dokument: " + alpha)) << boxes_.texts().join("|").toStdString();
    const db::Rows r = conn().select(QStringLiteral("SELECT Titel, LoeDat FROM VAKO091 ORDER BY Titel"));
    ASSERT_EQ(r.size(), 2);
    EXPECT_FALSE(r[0].isNull("LoeDat"));   // Alpha
    EXPECT_TRUE(r[1].isNull("LoeDat"));    // Beta
}

// Without a report folder the check list is written nowhere else (not into the working directory), and
// the user is told.
TEST_F(DokuFenster, CheckListWithoutAReportFolderIsRefused) {
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    dm().paths.sReportDir.clear();
    boxes_.clear();
    oeffner_.dateien.clear();
    kind<QPushButton>(f, "BtnListe")->click();
    EXPECT_TRUE(boxes_.contains("Berichtsordner")) << boxes_.texts().join("|").toStdString();
    EXPECT_TRUE(oeffner_.dateien.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("DokKontolle.pdf")));
}

// Another file chosen for the new document: what was typed for it stays; a cancelled second choice keeps
// the first file.
TEST_F(DokuFenster, ChoosingTheFileAgainKeepsWhatWasTyped) {
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    gewaehlt_ = datei(QStringLiteral("falsch.pdf"));
    boxes_.answerNext(MsgAnswer::No);   // the import folder stays
    kind<QPushButton>(f, "BtnImport")->click();
    kind<QComboBox>(f, "CBDokArt")->setCurrentText("Bericht");
    tippe(kind<QLineEdit>(f, "EdTitel"), "Mein Titel");
    tippe(kind<QLineEdit>(f, "EdStichwort"), "Stich");
    gewaehlt_ = datei(QStringLiteral("richtig.pdf"));
    boxes_.answerNext(MsgAnswer::No);
    kind<QPushButton>(f, "BtnImport")->click();
    gewaehlt_.clear();
    kind<QPushButton>(f, "BtnImport")->click();   // cancelled
    EXPECT_EQ(kind<QLineEdit>(f, "EdTitel")->text(), "Mein Titel");
    EXPECT_EQ(kind<QLineEdit>(f, "EdStichwort")->text(), "Stich");
    EXPECT_EQ(kind<QComboBox>(f, "CBDokArt")->currentText(), "Bericht");
    boxes_.answerNext(MsgAnswer::No);   // the source stays
    kind<QPushButton>(f, "BtnSpeichern")->click();
    ASSERT_EQ(zeilen().size(), 1) << boxes_.texts().join("|").toStdString();
    EXPECT_EQ(zeilen().first().str("Titel"), "Mein Titel");
    EXPECT_EQ(zeilen().first().str("DateiNameOrg"), "richtig.pdf");
}

// The question after filing deletes the user's source file: Enter keeps it, only "Ja" deletes it.
TEST_F(DokuFenster, EnterOnTheSourceQuestionKeepsTheSourceFile) {
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    for (int i : {2, 1, 0}) {   // Enter, "Nein", "Ja"
        const testsupport::Antwort& a = testsupport::kJaNeinEnter[i];
        gewaehlt_ = datei(QStringLiteral("quelle%1.pdf").arg(i));
        kind<QPushButton>(f, "BtnImport")->click();
        kind<QComboBox>(f, "CBDokArt")->setCurrentText(QStringLiteral("Bericht"));
        tippe(kind<QLineEdit>(f, "EdTitel"), QStringLiteral("Titel"));
        boxes_.clear();
        a.naechste(boxes_);
        kind<QPushButton>(f, "BtnSpeichern")->click();
        EXPECT_TRUE(boxes_.contains("Soll das Ursprungsdokument gelöscht werden?")) << a.name;
        EXPECT_EQ(QFileInfo::exists(gewaehlt_), !a.ja()) << a.name;
    }
    EXPECT_EQ(zeilen().size(), 3);
}

// "Zurück" leaves the link panel without its choices: what is saved is what the summary shows.
TEST_F(DokuFenster, LinksChosenAndLeftWithZurueckAreNotSaved) {
    core::WindowRegistry::setRecorder([](const core::WindowCall&) {
        return core::WindowResult{1, {{"Erg_LfdNr", 5}, {"Erg_Bez", "Spielplatz Süd"}}};
    });
    TFrmA_DokuVW f(dm(), documents::DokuKontext{});
    f.show();
    legeAb(f, datei(QStringLiteral("a.pdf")), QStringLiteral("Plan"));
    const QString vorher = kind<QLabel>(f, "LblLinks")->text();
    kind<QPushButton>(f, "BtnAendern")->click();
    kind<QPushButton>(f, "BtnZuordnung")->click();
    kind<QPushButton>(f, "EdPlatzSuch")->click();
    kind<QPushButton>(f, "BtnZurueck")->click();
    core::WindowRegistry::setRecorder({});
    EXPECT_EQ(kind<QLabel>(f, "LblLinks")->text(), vorher);
    kind<QPushButton>(f, "BtnSpeichern")->click();
    EXPECT_EQ(zeilen().first().toInt("LfdNr_VAKO010_A"), 0);
    EXPECT_EQ(zeilen().first().toInt("LfdNr_VAKO010"), 0);
}

} // namespace

#include "A_DokuVW_form_test.moc"

namespace {

// What the user types is what is saved: title and key word in every character, the kind without blanks at
// its ends, and a stored value the user did not touch stays exactly as stored while another field changes.
TEST_F(DokuFenster, TheSaveWritesWhatWasTypedAndLeavesUntouchedValuesAsStored) {
    struct Fall {
        const char* name;
        QString art, titel, stichwort;                        // stored before the window opens
        QList<std::pair<const char*, QString>> getippt;       // line edits set while changing
        QString artGetippt;                                    // the kind typed, when not empty
        QList<std::pair<const char*, QString>> erwartet;      // columns afterwards
    };
    const QList<Fall> faelle{
        {"a title with a leading blank and an apostrophe", "Bericht", "Alt", "", {{"EdTitel", " Kinder's Bericht"}}, {},
         {{"Titel", " Kinder's Bericht"}}},
        {"stored values left alone while the key word changes", " Bericht", " Prüfer's Bericht", "", {{"EdStichwort", "Nord"}}, {},
         {{"DokArt", " Bericht"}, {"Titel", " Prüfer's Bericht"}, {"Stichwort", "Nord"}}},
        {"a kind typed with blanks", "Bericht", "Alt", "", {}, " Plan ", {{"DokArt", "Plan"}, {"TreeTitle", "Plan"}}},
    };
    {
        TFrmA_DokuVW f(dm(), documents::DokuKontext{});
        f.show();
        legeAb(f, datei(QStringLiteral("brief.pdf")), QStringLiteral("Alt"));
    }
    ASSERT_EQ(zeilen().size(), 1);
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        conn().execute("UPDATE VAKO091 SET DokArt=?, TreeTitle=?, Titel=?, Stichwort=?", {fall.art, fall.art, fall.titel, fall.stichwort});
        boxes_.clear();
        TFrmA_DokuVW f(dm(), documents::DokuKontext{});
        f.show();
        testsupport::klickeZeile(kind<QTableView>(f, "GridDok"), 0);
        kind<QPushButton>(f, "BtnAendern")->click();
        for (const auto& [feld, text] : fall.getippt) kind<QLineEdit>(f, feld)->setText(text);
        if (!fall.artGetippt.isEmpty()) kind<QComboBox>(f, "CBDokArt")->setCurrentText(fall.artGetippt);
        kind<QPushButton>(f, "BtnSpeichern")->click();
        EXPECT_EQ(f.zustand(), 'B') << boxes_.texts().join("|").toStdString();
        const db::Row r = zeilen().first();
        for (const auto& [spalte, wert] : fall.erwartet) EXPECT_EQ(r.str(spalte).toStdString(), wert.toStdString()) << spalte;
    }
}

} // namespace
