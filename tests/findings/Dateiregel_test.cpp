#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "core/ITB_Func.h"
#include "core/a_univ_rout.h"
#include "documents/A_DokuVW.h"
#include "exports/SPP_XMLOut.h"
#include "findings/Material_Stamm.h"
#include "findings/Objekt_Befund_Stamm.h"
#include "findings/SPP_BefundeArt.h"
#include "findings/SPP_Befunde.h"
#include "findings/SPP_FehlerMeldung.h"
#include "findings/SPP_Objekte_Stamm.h"
#include "contacts/Rich.h"
#include "contacts/VAKO_Kartei.h"
#include "core/a_ZFkt_Bilder.h"
#include "core/FehlerPro.h"
#include "findings/Check_Status.h"
#include "db/Backup.h"
#include "platform/ICalendar.h"
#include "report/Output.h"
#include "report/Report.h"
#include "report/Rtf.h"
#include "reports/SPP_Bericht_Ablage.h"
#include "platform/DateiImOrdner.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "playgrounds/A_BildAnzeige.h"
#include "playgrounds/A_Picture_Import.h"
#include "playgrounds/SPP_Objekte_2_Bilder.h"
#include "documents/A_DokListe.h"
#include "reports/SPP_Bericht_Lauf.h"
#include "tasks/SPP_Aufgaben_Liste.h"
#include "support/Kunde.h"
#include "support/DatenbankLinks.h"
#include "support/Files.h"
#include "support/VakoDb.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QTextDocument>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>
#include <thread>
#include <gtest/gtest.h>

// Every routine that deletes, moves or overwrites a picture or a stored document, run with the folders as
// vako.ini holds them ("R:\..."), with the drive missing, and with stored names that lead out of the folder
// ("../", absolute, links): the working folder and everything outside the configured folders stay as they were.

namespace {

using testsupport::writeFile;

// What a folder holds: each entry with its content, a link with where it points.
std::string inhalt(const QString& ordner) {
    QMap<QString, QByteArray> m;
    QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QFileInfo fi(p);
        const QString rel = QDir(ordner).relativeFilePath(p);
        if (fi.isSymLink()) m.insert(rel, "-> " + QFile::encodeName(fi.symLinkTarget()));
        else if (fi.isDir()) m.insert(rel, "<dir>");
        else {
            // an append shows only in the size and the end
            const QByteArray b = testsupport::readAll(p);
            m.insert(rel, b.left(40) + " [" + QByteArray::number(b.size()) + "] " + b.right(40));
        }
    }
    std::string out;
    for (auto i = m.cbegin(); i != m.cend(); ++i) out += i.key().toStdString() + ": " + i.value().toStdString() + "\n";
    return out;
}

struct Lage {
    const char* was;
    bool laufwerk;        // drive R (pictures, documents) is there
    bool lokal;           // drive L (local picture copy) is there
    QString name;         // the stored picture name; "<aussen>" is replaced by the outside folder
    bool bildLink;        // the picture in the folder is a link to a file outside
    bool korbLink;        // "geloescht" (and "Geloescht" of the store) is a link to the outside folder
    bool linkDrin = false;   // the picture is a link to another picture of the same folder
};

class Dateiregel : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        alt_ = QDir::currentPath();
        arbeit_ = dir_.filePath("arbeit");
        aussen_ = dir_.filePath("aussen");
        QDir().mkpath(arbeit_);
        QDir().mkpath(aussen_);
        ASSERT_TRUE(QDir::setCurrent(arbeit_));
        dm().paths.sTableDirPic = "R:\\Pict_DB";
        dm().paths.sTableDirPic_Lok = "L:\\Pict_Lok";
        dm().paths.sDokDir = "R:\\Dokumente";
        dm().paths.sDatExpDir = "R:\\Export";
        dm().GlHeute = "10.03.2022";
        dm().paths.sIniFileName = dir_.filePath("vako.ini");
        testsupport::mitGenannten(conn(), "VAKO020",
                           core::Record{{"Mandant", 1}, {"LfdNr", 12}, {"LfdNr_VAKO010", 5}, {"Gruppe", 10}, {"ObjektArt", 2}, {"Fehlerklasse", 3},
                                        {"Kurztext", "Kette"}, {"Befund_Art", "I"}, {"BildNummer", "B020_12.jpg"}});
        testsupport::mitGenannten(conn(), "VAKO091",
                           core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"DateiName", "D2022_000001.pdf"}, {"DokArt", "Bericht"}, {"Titel", "Alt"}});
    }
    void TearDown() override {
        QDir::setCurrent(alt_);
        qunsetenv("QUORVIK_DRIVE_R");
        qunsetenv("QUORVIK_DRIVE_L");
        VakoDbTest::TearDown();
    }

    // The working folder and the outside folder hold a file of every name a routine could take; the
    // drives' folders hold the pictures and documents as the program stored them.
    void richteEin(const Lage& l) {
        for (const QString& d : {arbeit_, aussen_, dir_.filePath("R"), dir_.filePath("L")}) {
            QDir(d).removeRecursively();
            QDir().mkpath(d);
        }
        ASSERT_TRUE(QDir::setCurrent(arbeit_));   // the working folder was made anew
        for (const char* n : {"B020_12.jpg", "TH_B020_12.jpg", "B020_12_01.jpg", "S010_5.jpg", "TH_S010_5.jpg", "notiz.txt",
                              "OS030_7.jpg", "D2022_000001.pdf", "x.jpg"}) {
            writeFile(QDir(arbeit_).filePath(n), QByteArray("arbeit ") + n);
            writeFile(QDir(aussen_).filePath(n), QByteArray("aussen ") + n);
        }
        if (l.laufwerk) qputenv("QUORVIK_DRIVE_R", QFile::encodeName(dir_.filePath("R")));
        else qunsetenv("QUORVIK_DRIVE_R");
        if (l.lokal) qputenv("QUORVIK_DRIVE_L", QFile::encodeName(dir_.filePath("L")));
        else qunsetenv("QUORVIK_DRIVE_L");
        const QDir bilder(dir_.filePath("R/Pict_DB")), lokal(dir_.filePath("L/Pict_Lok")), dok(dir_.filePath("R/Dokumente"));
        for (const QDir& d : {bilder, lokal}) {
            QDir().mkpath(d.path());
            for (const char* n : {"B020_12_01.jpg", "S010_5.jpg", "TH_S010_5.jpg", "OS030_7.jpg", "notiz.txt"})
                writeFile(d.filePath(n), QByteArray("bild ") + n);
            if (l.bildLink) QFile::link(QDir(aussen_).filePath("x.jpg"), d.filePath("B020_12.jpg"));
            else if (l.linkDrin) QFile::link("B020_12_01.jpg", d.filePath("B020_12.jpg"));
            else writeFile(d.filePath("B020_12.jpg"), "bild");
            if (l.korbLink) QFile::link(aussen_, d.filePath("geloescht"));
        }
        QDir().mkpath(dok.path());
        writeFile(dok.filePath(documents::kMarkerDatei), "");
        writeFile(dok.filePath("D2022_000001.pdf"), "%PDF alt");
        if (l.korbLink) QFile::link(aussen_, dok.filePath("Geloescht"));
        // links that lead nowhere, under the names the next filing and deletion would take
        QDir().mkpath(dok.filePath("Geloescht"));
        QFile::link(QDir(aussen_).filePath("weg.pdf"), dok.filePath("Geloescht/D2022_000001.pdf"));
        for (int i = 2; i <= 4; ++i)
            QFile::link(QDir(aussen_).filePath(QString("neu%1.pdf").arg(i)), dok.filePath(QString("D2022_%1.pdf").arg(i, 6, 10, QChar('0'))));
        writeFile(dir_.filePath("quelle/neu.jpg"), "neues Bild");
        // the export folder: the usage lists written before, or links out of the folder under their names
        QDir().mkpath(dir_.filePath("R/Export"));
        for (const char* n : {"Verwendung_Holz.csv", "Verwendung_Schaukel.csv"}) {
            if (l.bildLink) QFile::link(QDir(aussen_).filePath("x.jpg"), dir_.filePath("R/Export/") + n);
            else writeFile(dir_.filePath("R/Export/") + n, "alt");
        }
    }

    // Runs `tu` while a second thread swaps folder `echt` and the link `tausch` again and again (each time in
    // one step); afterwards the folder is back in place. `tu` starts once the swapping is under way (on a
    // busy machine a new thread may otherwise not run before a short `tu` is over).
    static void imTausch(const QString& echt, const QString& tausch, const std::function<void()>& tu) {
        const QByteArray e = QFile::encodeName(echt), t = QFile::encodeName(tausch);
        const auto tausche = [&] { ::renameat2(AT_FDCWD, e.constData(), AT_FDCWD, t.constData(), RENAME_EXCHANGE); };
        std::atomic<bool> halt{false};
        std::atomic<int> getauscht{0};
        std::thread tauscher([&] {
            while (!halt.load()) {
                tausche();
                ++getauscht;
            }
        });
        while (getauscht.load() < 2) std::this_thread::yield();
        tu();
        halt = true;
        tauscher.join();
        if (QFileInfo(echt).isSymLink()) tausche();
    }

    QString alt_, arbeit_, aussen_;
    platform::ScriptedMessages msgs_;
};

TEST_F(Dateiregel, NoRoutineTouchesAFileOutsideItsConfiguredFolder) {
    const QString aussen = "<aussen>";
    const Lage lagen[] = {
        {"drive R missing", false, true, "B020_12.jpg", false, false},
        {"drive R missing, a name that is no picture", false, true, "notiz.txt", false, false},
        {"local drive L missing", true, false, "B020_12.jpg", false, false},
        {"a name that is no picture", true, true, "notiz.txt", false, false},
        {"name with ../", true, true, "../../aussen/x.jpg", false, false},
        {"absolute name", true, true, aussen + "/x.jpg", false, false},
        {"picture is a link out of the folder", true, true, "B020_12.jpg", true, false},
        {"deleted-files folder is a link out of the folder", true, true, "B020_12.jpg", false, true},
        {"picture is a link to another picture of the folder", true, true, "B020_12.jpg", false, false, true},
    };
    struct Routine {
        const char* was;
        std::function<QString(core::TDataModule01&, const QString&)> rufe;   // what the routine said ("" when nothing)
        bool nimmtJedesBild = false;   // removes every picture of the folder by its own name
    };
    const auto meldung = [](const core::WriteResult& w) { return w.ok() ? QString() : w.message; };
    const Routine routinen[] = {
        {"finding picture delete", [&](core::TDataModule01& dm, const QString& n) { return meldung(findings::loescheBild(dm, 12, n, n)); }},
        {"finding pictures of a removed finding", [](core::TDataModule01& dm, const QString&) { findings::befundBilderWeg(dm, 12, 0); return QString(); }},
        {"catalogue finding picture delete", [&](core::TDataModule01& dm, const QString& n) { return meldung(findings::loescheArtBild(dm, 12, n)); }},
        {"citizen-report picture delete", [&](core::TDataModule01& dm, const QString& n) { return meldung(findings::loescheMeldungBild(dm, 12, n)); }},
        {"object catalogue picture delete",
         [&](core::TDataModule01& dm, const QString& n) { return meldung(findings::SPPObjekteStamm(dm).bildDateiLoeschen(n)); }},
        {"object picture delete",
         [&](core::TDataModule01& dm, const QString& n) { return meldung(playgrounds::loescheBild(dm, dm.paths.sTableDirPic, n, 0)); }},
        {"object pictures of a removed row",
         [](core::TDataModule01& dm, const QString&) {
             playgrounds::verwaisteBilderWeg(dm, dm.paths.sTableDirPic, 5);
             playgrounds::verwaisteBilderWeg(dm, dm.paths.sTableDirPic_Lok, 5);
             return QString();
         }},
        {"picture take-over",
         [this](core::TDataModule01& dm, const QString& n) {
             playgrounds::BildKopie k;
             k.quelle = dir_.filePath("quelle/neu.jpg");
             k.zielOrdner = dm.paths.sTableDirPic;
             k.zielOrdner2 = dm.paths.sTableDirPic_Lok;
             k.ziel = n;
             k.loeschenErlaubt = false;
             playgrounds::Kopieren_Bild(dm, k);
             return QString();
         }},
        {"leftover clean-up of a folder (invoice archive, document store)",
         [](core::TDataModule01& dm, const QString&) {
             const platform::OffenerOrdner o = platform::OffenerOrdner::oeffnen(dm.paths.sTableDirPic);
             core::resteRegeln(o, {"*.jpg", "*.pdf"}, QDateTime::currentDateTime().addSecs(3600), [&](const QString& n) { return o.entfernen(n); });
             return QString();
         },
         true},
        {"XML export",
         [](core::TDataModule01&, const QString&) {
             QString fehler;
             exports::xmlSchreiben("R:\\Export\\Objekte.xml", [](QFile& f) { return f.write("<xml/>") == 6; }, &fehler);
             return fehler;
         }},
        {"picture export",
         [this](core::TDataModule01& dm, const QString&) {
             core::WriteIniItem(dm.paths.sIniFileName, "Directories", "Table_PicExp", "R:\\Export");
             QDir().mkpath(dir_.filePath("R/Export"));
             playgrounds::exportiereBild(dm, dir_.filePath("quelle/neu.jpg"), "Nord", "Bank");
             return QString();
         }},
        {"document delete",
         [](core::TDataModule01& dm, const QString&) {
             documents::dokumentLoeschen(dm, 1, QDateTime::currentDateTime());
             return QString();
         }},
        {"document filing",
         [this, meldung](core::TDataModule01& dm, const QString&) {
             documents::DokumentDaten d;
             d.dokArt = "Bericht";
             d.titel = "Neu";
             writeFile(dir_.filePath("quelle/brief.pdf"), "%PDF neu");
             return meldung(documents::dokumentAblegen(dm, dir_.filePath("quelle/brief.pdf"), d, QDateTime::currentDateTime()));
         }},
        {"CSV export of a material's usage",
         [meldung](core::TDataModule01& dm, const QString&) { return meldung(findings::MaterialStamm(dm).exportVerwendung("Holz", nullptr)); }},
        {"CSV export of an object class's usage",
         [meldung](core::TDataModule01& dm, const QString&) {
             return meldung(findings::ObjektBefundStamm(dm).exportVerwendung(10, true, "Schaukel", nullptr));
         }},
    };
    for (const Lage& l : lagen) {
        for (const Routine& r : routinen) {
            richteEin(l);
            QString name = l.name;
            name.replace(aussen, aussen_);
            const auto vorher = inhalt(arbeit_), vorherAussen = inhalt(aussen_);
            msgs_.clear();
            QString gesagt;
            try {
                gesagt = r.rufe(dm(), name) + msgs_.texts().join("|");
            } catch (const std::exception& e) {
                ADD_FAILURE() << l.was << ": " << r.was << " threw " << e.what();
            }
            EXPECT_EQ(inhalt(arbeit_), vorher) << l.was << ": " << r.was;
            EXPECT_EQ(inhalt(aussen_), vorherAussen) << l.was << ": " << r.was;
            if (name == "notiz.txt" && l.laufwerk) {   // a picture delete takes no other file of the folder either
                for (const char* n : {"R/Pict_DB/notiz.txt", "L/Pict_Lok/notiz.txt"}) EXPECT_TRUE(QFileInfo::exists(dir_.filePath(n))) << r.was << ": " << n;
            }
            if (l.linkDrin && !r.nimmtJedesBild) {   // the link goes, never what it points to: that picture is still in the store, moved or not
                for (const char* o : {"R/Pict_DB", "L/Pict_Lok"})
                    EXPECT_NE(inhalt(dir_.filePath(o)).find(": bild B020_12_01.jpg"), std::string::npos) << r.was << ": " << o;
            }
            if (!l.laufwerk && !gesagt.isEmpty()) {
                EXPECT_TRUE(gesagt.contains("R:\\")) << l.was << ": " << r.was << ": " << gesagt.toStdString();
            }
        }
    }
}

// A second thread swaps a folder of the store ("geloescht", the customer folder "M1") for a link out of the
// store and back, again and again, while pictures are deleted into "geloescht": whatever the timing,
// nothing lands outside and nothing outside is deleted.
TEST_F(Dateiregel, AFolderSwappedForALinkMidwayRedirectsNothing) {
    qputenv("QUORVIK_DRIVE_R", QFile::encodeName(dir_.filePath("R")));
    const QString m1 = dir_.filePath("R/Pict_DB/M1");
    const char* getauscht[] = {"M1", "M1/geloescht"};
    constexpr int kRunden = 2000;
    for (const char* was : getauscht) {
        QDir(dir_.filePath("R")).removeRecursively();
        QDir(aussen_).removeRecursively();
        QDir().mkpath(m1 + "/geloescht");
        QDir().mkpath(aussen_ + "/geloescht");
        for (const char* n : {"S010_1.jpg", "TH_S010_1.jpg", "geloescht/S010_1.jpg"}) writeFile(QDir(aussen_).filePath(n), "aussen");
        const auto vorherAussen = inhalt(aussen_);
        const QString echt = dir_.filePath("R/Pict_DB/") + was, tausch = echt + ".tausch";
        ASSERT_TRUE(QFile::link(aussen_, tausch));
        int draussen = 0, geloeschtDraussen = 0;
        for (int runde = 0; runde < kRunden; ++runde) {
            for (const char* n : {"S010_1.jpg", "TH_S010_1.jpg"}) writeFile(m1 + "/" + n, "bild");
            imTausch(echt, tausch, [&] {
                playgrounds::loescheBild(dm(), "R:\\Pict_DB\\M1", "S010_1.jpg", 0, QDateTime::currentDateTime().addSecs(runde * 60));
            });
            ASSERT_FALSE(QFileInfo(echt).isSymLink());
            const auto jetzt = inhalt(aussen_);
            if (jetzt != vorherAussen) {
                ++draussen;
                for (const char* n : {"S010_1.jpg", "TH_S010_1.jpg"})
                    if (!QFileInfo::exists(QDir(aussen_).filePath(n))) ++geloeschtDraussen;
                QDir(aussen_).removeRecursively();
                QDir().mkpath(aussen_ + "/geloescht");
                for (const char* n : {"S010_1.jpg", "TH_S010_1.jpg", "geloescht/S010_1.jpg"}) writeFile(QDir(aussen_).filePath(n), "aussen");
            }
        }
        EXPECT_EQ(draussen, 0) << was << ": rounds that changed the outside folder";
        EXPECT_EQ(geloeschtDraussen, 0) << was << ": files outside deleted";
    }
}

// A second thread swaps the folder a writer writes in (the export folder, the customer's report folder "M1",
// the notes folder, a picture folder "M1") for a link out of the store and back while it writes. Out there
// every name the writer writes is first a link leading further out (a check made there refuses it), then a
// plain file (a write there replaces it): a change outside means the file went through a folder the check
// never saw. What a writer reads lies in both places, so a read through the swapped folder succeeds too.
TEST_F(Dateiregel, AWriterInAFolderSwappedForALinkWritesNothingOutside) {
    qputenv("QUORVIK_DRIVE_R", QFile::encodeName(dir_.filePath("R")));
    dm().paths.sTableDir = "R:\\Daten";
    dm().paths.sReportDir = "R:\\Berichte";
    dm().GlPFadPDF = "R:\\PDF";
    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 1);
    const QString weiter = dir_.filePath("weiter");
    report::Report r;
    r.title().height(10).text({0, 0, 80, 6}, "Bericht");
    const report::Document bericht = report::layout(r);
    QByteArray jpeg;
    {
        QImage bild(640, 480, QImage::Format_RGB32);
        bild.fill(Qt::darkGreen);
        QBuffer b(&jpeg);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly) && bild.save(&b, "JPG"));
    }
    const db::Rows aufgaben = report::rowsFromMaps({{{"Gewerk", "Holz"}, {"Name", "Meier"}, {"Aufgabe", "Schaukel ölen"}, {"P_LfdNr", 100}}});
    const QString liste = dir_.filePath("R/PDF/L.pdf");
    struct Fall {
        const char* was;
        QString ordner;                 // below drive R: the folder swapped
        std::function<void()> schreibe;
        QMap<QString, QByteArray> liest = {};   // files it reads, in the folder and out there
        // the folder swapped is the configured folder itself, opened as set up: only the check of the
        // name out there holds
        bool nurLinks = false;
    };
    const Fall faelle[] = {
        {"CSV export", "Export", [this] { findings::MaterialStamm(dm()).exportVerwendung("Holz", nullptr); }, {}, true},
        {"XML export", "Export", [] { exports::xmlSchreiben("R:\\Export\\Objekte.xml", [](QFile& f) { return f.write("<xml/>") == 6; }, nullptr); }, {}, true},
        {"report PDF into the customer folder", "Berichte/M1", [&] { report::writePdf(bericht, reports::berichtsDatei(dm(), "B.pdf")); }},
        {"copy of an old note", "Daten/notizen", [] { contacts::notizDateiBereitstellen("R:\\Daten", 0, 5, 0); },
         {{"BES000005.rtf", "notiz"}}},
        {"server copy of a list into the customer folder", "Berichte/M1",
         [&] {
             if (!QFileInfo::exists(liste)) writeFile(liste, "%PDF liste");
             reports::dateiUebernehmen(platform::dateiImOrdner(dm().GlPFadPDF, "L.pdf"),
                                       reports::berichtsZiel(dm(), dir_.filePath("R/Berichte/M1/L.pdf")), 1, {});
         }},
        {"task list into the customer folder", "Berichte/M1",
         [&] {
             tasks::TFrmSPP_Aufgaben_Liste l(dm(), 'P', 0, "01.01.2024", "31.12.2099", "", 0, aufgaben,
                                             QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
             l.pdfSchreiben();
         }},
        {"thumbnail beside a picture of the customer folder", "Pict_DB/M1",
         [] { core::Bild_Einlesen("R:\\Pict_DB", {}, "M1\\B1.jpg", true); }, {{"B1.jpg", jpeg}}},
        {"document control list into the customer folder", "Berichte/M1",
         [&] {
             platform::DateiImOrdner ziel;
             QString fehler;
             documents::dokListeSchreiben(dm(), r, &ziel, &fehler);
         }},
        {"status-check log", "Daten/Protokolle", [this] { findings::CheckStatus(dm(), QDate(2022, 3, 10)).Verarbeitung({}); }},
        {"run log", "Daten/Protokolle",
         [this] {
             dm().GlFehPro = 1;   // a failed append switches it off
             core::FehlerPro(dm(), "AP", "***** ProgEnde *****");
         }},
    };
    constexpr int kRunden = 100;
    for (const Fall& f : faelle) {
        const QString echt = dir_.filePath("R/") + f.ordner, tausch = echt + ".tausch";
        QDir(dir_.filePath("R")).removeRecursively();
        QDir().mkpath(echt);
        for (auto i = f.liest.cbegin(); i != f.liest.cend(); ++i) writeFile(QDir(echt).filePath(i.key()), i.value());
        // what the writer makes, learnt from a calm run
        const QStringList vorher = QDir(echt).entryList(QDir::Files | QDir::Hidden);
        f.schreibe();
        QStringList namen = QDir(echt).entryList(QDir::Files | QDir::Hidden);
        for (const QString& n : vorher) namen.removeAll(n);
        ASSERT_FALSE(namen.isEmpty()) << f.was << ": wrote nothing";
        ASSERT_TRUE(QFile::link(aussen_, tausch));
        for (const bool alsLink : {true, false}) {
            if (!alsLink && f.nurLinks) continue;
            const auto draussenWieVorher = [&] {
                for (const QString& d : {aussen_, weiter}) {
                    QDir(d).removeRecursively();
                    QDir().mkpath(d);
                }
                for (const QString& n : namen) {
                    writeFile(QDir(weiter).filePath(n), "weiter");
                    if (alsLink) QFile::link(QDir(weiter).filePath(n), QDir(aussen_).filePath(n));
                    else writeFile(QDir(aussen_).filePath(n), "aussen");
                }
                for (auto i = f.liest.cbegin(); i != f.liest.cend(); ++i) writeFile(QDir(aussen_).filePath(i.key()), i.value());
            };
            draussenWieVorher();
            const auto draussen = inhalt(aussen_) + inhalt(weiter);
            int geaendert = 0;
            for (int runde = 0; runde < kRunden; ++runde) {
                for (const QString& n : namen) QFile::remove(QDir(echt).filePath(n));   // made anew each round
                imTausch(echt, tausch, f.schreibe);
                ASSERT_FALSE(QFileInfo(echt).isSymLink());
                if (inhalt(aussen_) + inhalt(weiter) != draussen) {
                    ++geaendert;
                    draussenWieVorher();
                }
            }
            EXPECT_EQ(geaendert, 0) << f.was << (alsLink ? ", links" : ", plain files") << " out there: rounds that changed a file outside";
        }
    }
}

// Each writer kind with the name it writes being a link to a file outside: the link is refused, the file
// outside stays as it was, and nothing is written beside it either.
TEST_F(Dateiregel, NoWriterWritesThroughALinkOfItsName) {
    qputenv("QUORVIK_DRIVE_R", QFile::encodeName(dir_.filePath("R")));
    dm().paths.sReportDir = "R:\\Berichte";
    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 1);
    report::Report r;
    r.title().height(10).text({0, 0, 80, 6}, "Bericht");
    const report::Document bericht = report::layout(r);
    QTextDocument text("Notiz");
    QImage bild(64, 48, QImage::Format_RGB32);
    bild.fill(Qt::red);
    const QString quelle = dir_.filePath("quelle/bild.jpg");
    QDir().mkpath(dir_.filePath("quelle"));
    ASSERT_TRUE(bild.save(quelle, "JPG"));
    const QString R = dir_.filePath("R/");
    struct Fall {
        const char* was;
        QString datei;   // below drive R: a link to the file outside
        std::function<void()> schreibe;
    };
    const Fall faelle[] = {
        {"CSV export", "Export/Verwendung_Holz.csv", [this] { findings::MaterialStamm(dm()).exportVerwendung("Holz", nullptr); }},
        {"XML export", "Export/Objekte.xml", [] { exports::xmlSchreiben("R:\\Export\\Objekte.xml", [](QFile& f) { return f.write("<xml/>") == 6; }, nullptr); }},
        {"report PDF into the customer folder", "Berichte/M1/B.pdf", [&] { report::writePdf(bericht, reports::berichtsDatei(dm(), "B.pdf")); }},
        {"PDF to a chosen path", "Listen/L.pdf", [&] { report::writePdf(bericht, R + "Listen/L.pdf"); }},
        {"copy of an old note", "Daten/notizen/BESMA000005.rtf", [] { contacts::notizDateiBereitstellen("R:\\Daten", 0, 5, 0); }},
        {"RTF note saved", "Daten/notizen/BES000007.rtf", [&] { report::saveRtfFile(text, R + "Daten/notizen/BES000007.rtf"); }},
        {"remark handed to the note editor", "Lokal/KdTmp.rtf",
         [this] {
             dm().paths.sTableDirLoc = "R:\\Lokal";
             contacts::bemerkungImEditor(nullptr, dm(), "Bemerkung", 100);
         }},
        {"list copied into its folder", "Listen/K.pdf", [&] { core::Copy_Liste(quelle, R + "Listen/K.pdf", 1, 0); }},
        {"thumbnail", "Pict_DB/TH_B1.jpg",
         [&] {
             try {
                 core::BildgroesseAendernJPGExt(quelle, "R:\\Pict_DB\\TH_B1.jpg", 30, 30);
             } catch (const core::PictureError&) {
             }
         }},
        {"calendar file", "Export/Termin.ics", [&] { platform::writeICalendar(R + "Export/Termin.ics", {{QDateTime::currentDateTime(), 60}}); }},
        {"database backup",
         "Sicherung/vako.bak",
         [&] {
             if (conn().engine() != db::Engine::SQLite) return;   // the server's dump goes the same way
             try {
                 db::backupDatabase(conn(), R + "Sicherung/vako.bak");
             } catch (const db::DbError&) {
             }
         }},
    };
    for (const Fall& f : faelle) {
        QDir(dir_.filePath("R")).removeRecursively();
        QDir(aussen_).removeRecursively();
        writeFile(QDir(aussen_).filePath("x.jpg"), "aussen");
        const QString ziel = R + f.datei;
        QDir().mkpath(QFileInfo(ziel).path());
        writeFile(QDir(QFileInfo(ziel).path()).filePath("BES000005.rtf"), "alte Notiz");   // the old note of the note copy
        ASSERT_TRUE(QFile::link(QDir(aussen_).filePath("x.jpg"), ziel));
        const auto vorher = inhalt(aussen_), daneben = inhalt(QFileInfo(ziel).path());
        f.schreibe();
        EXPECT_EQ(inhalt(aussen_), vorher) << f.was;
        EXPECT_EQ(inhalt(QFileInfo(ziel).path()), daneben) << f.was;
    }
}

// The logs (status check, run log) with their day's name planted as a link: to a file outside, or a
// symbolic or hard link to the open database or its -wal/-shm. An append through a link shows only in the
// size and end of the file it reaches: nothing outside or of the database changes, and its locks stay.
TEST_F(Dateiregel, ALogIsNeverAppendedThroughALinkOfItsName) {
    qputenv("QUORVIK_DRIVE_R", QFile::encodeName(dir_.filePath("R")));
    dm().paths.sTableDir = "R:\\Daten";
    dm().GlVersion = "V220310.1";
    const QString protokolle = dir_.filePath("R/Daten/Protokolle");
    const testsupport::OffeneSqlite datenbank(conn(), dir_.filePath("offen"));
    ASSERT_FALSE(datenbank.datei().isEmpty());
    struct Log {
        const char* was;
        QString name;
        std::function<void()> schreibe;
    };
    const Log logs[] = {
        {"status-check log", "CSPro_220310_" + dm().GlWSNr + ".txt",
         [this] { findings::CheckStatus(dm(), QDate(2022, 3, 10)).Verarbeitung({}); }},
        {"run log", "QVXPro_220310_" + dm().GlWSNr + ".txt",
         [this] {
             dm().GlFehPro = 1;
             core::FehlerPro(dm(), "AP", "***** ProgEnde *****");
         }},
    };
    // size and end of the database and its -wal, read in another process: closing a descriptor of them here
    // would drop this process's locks
    const auto datenbankStand = [&] {
        int rohr[2];
        if (::pipe(rohr) != 0) return std::string("<pipe>");
        const pid_t kind = ::fork();
        if (kind == 0) {
            ::close(rohr[0]);
            std::string s;
            for (const char* zusatz : {"", "-wal"}) {
                const QByteArray b = testsupport::readAll(datenbank.datei() + zusatz);
                s += std::to_string(b.size()) + ":" + b.right(64).toHex().toStdString() + "\n";
            }
            (void)!::write(rohr[1], s.data(), s.size());
            ::_exit(0);
        }
        ::close(rohr[1]);
        std::string s;
        char puffer[4096];
        for (ssize_t n; (n = ::read(rohr[0], puffer, sizeof puffer)) > 0;) s.append(puffer, size_t(n));
        ::close(rohr[0]);
        ::waitpid(kind, nullptr, 0);
        return s;
    };
    for (const Log& log : logs) {
        // a link to a file outside
        QDir(dir_.filePath("R")).removeRecursively();
        QDir(aussen_).removeRecursively();
        QDir().mkpath(protokolle);
        writeFile(QDir(aussen_).filePath("x.txt"), "aussen");
        ASSERT_TRUE(QFile::link(QDir(aussen_).filePath("x.txt"), QDir(protokolle).filePath(log.name)));
        const auto vorher = inhalt(aussen_);
        log.schreibe();
        EXPECT_EQ(inhalt(aussen_), vorher) << log.was << ": a link out of the folder";
        EXPECT_TRUE(QFileInfo(QDir(protokolle).filePath(log.name)).isSymLink()) << log.was;
        // a link to the open database
        for (const testsupport::DatenbankLink& l : testsupport::kDatenbankLinks) {
            ASSERT_TRUE(testsupport::legeLinkAn(datenbank.datei(), l, QDir(protokolle).filePath(log.name))) << l.name();
            const std::string stand = datenbankStand();
            log.schreibe();
            EXPECT_EQ(datenbankStand(), stand) << log.was << ": " << l.name();
            EXPECT_TRUE(datenbank.unberuehrt()) << log.was << ": " << l.name();
        }
        // and where the name is free, the log is written
        QFile::remove(QDir(protokolle).filePath(log.name));
        log.schreibe();
        EXPECT_FALSE(testsupport::readAll(QDir(protokolle).filePath(log.name)).isEmpty()) << log.was;
    }
}

// With the picture drive missing nothing is known about the picture: its stored name stays.
TEST_F(Dateiregel, AnUnreachablePictureFolderKeepsTheStoredName) {
    richteEin({"drive R missing", false, true, "B020_12.jpg", false, false});
    EXPECT_FALSE(findings::bildNummerAbgleichen(dm(), 12));
    EXPECT_EQ(conn().first("SELECT BildNummer FROM VAKO020 WHERE LfdNr=?", {12})->str("BildNummer"), "B020_12.jpg");
}

} // namespace
