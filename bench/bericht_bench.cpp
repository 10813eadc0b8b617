// The inspection report of one playground with 30 objects and 60 findings, 20 of them with a camera photo
// (JPEG, 3-4 MB, 4000 x 3000), written as PDF, beside a bare twin that decodes the same photos at their print
// size side by side and draws the same pages with QPdfWriter directly. Needs no bench data: the playground lives in a
// database of its own in a temporary folder; the photos are made once into QUORVIK_BENCH_DIR (default
// ./bench-data)/bericht-fotos. "--keep=<file.pdf>" keeps one report to look at.
#include "BareBericht.h"
#include "BenchDb.h"
#include "Kamerafoto.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/Vako_CreateDB.h"
#include "db/Connection.h"
#include "platform/DateiImOrdner.h"
#include "platform/MessageService.h"
#include "reports/SPP_Bericht.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kPlatz = 1000;
constexpr int kObjekte = 30;
constexpr int kFotos = 20;

core::TDataModule01* g_dm = nullptr;
QString g_bilder;

QString fotoOrdner() {
    const QString basis = qEnvironmentVariable("QUORVIK_BENCH_DIR", QStringLiteral("bench-data"));
    return QDir(basis).absoluteFilePath(QStringLiteral("bericht-fotos"));
}

// The report's photos, made once.
void fotosMachen(const QString& ordner) {
    QDir().mkpath(ordner);
    for (int i = 0; i < kFotos; ++i) {
        const QString name = i % 2 ? QStringLiteral("B020_%1.jpg").arg(10000 + i) : QStringLiteral("S010_%1.jpg").arg(kPlatz + 1 + i);
        const QString datei = QDir(ordner).filePath(name);
        if (QFile::exists(datei)) continue;
        kameraFotoSchreiben(datei, i, quint32(i + 1));
    }
}

void datenAnlegen(core::TDataModule01& dm) {
    using core::Record;
    db::Connection& c = dm.db();
    c.begin();
    core::insertRecord(c, "VAKO013", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Prüfdienst"}});
    core::insertRecord(c, "VAKO010", Record{{"Mandant", 1}, {"LfdNr", kPlatz}, {"Gruppe", kPlatz}, {"ObjektArt", 1},
                                            {"ObjektBezeichnung", "Stadtpark am Wasserturm"}, {"ObjektIdNr", "SP-1000"}});
    core::insertRecord(c, "VAKO012", Record{{"LfdNr", kPlatz}, {"Adr_Strasse", "Parkweg 1"}, {"Adr_PLZ", "12345"}, {"Adr_Ort", "Musterhausen"}});
    int befund = 10000;
    const QDateTime prf(QDate(2024, 3, 5), QTime(9, 0));
    core::insertRecord(c, "VAKO020", Record{{"Mandant", 1}, {"LfdNr", befund - 1}, {"LfdNr_VAKO010", kPlatz}, {"ObjektArt", 1},
                                            {"AtrNrS", "2024-0001"}, {"Letzt_FK", 3}, {"Prf_Datum", prf}, {"Befund_Art", "H"},
                                            {"Kurztext", "Platz geprüft"}});
    for (int o = 1; o <= kObjekte; ++o) {
        core::insertRecord(c, "VAKO010", Record{{"Mandant", 1}, {"LfdNr", kPlatz + o}, {"Gruppe", kPlatz}, {"ObjektArt", 2},
                                                {"ObjektBezeichnung", QStringLiteral("Spielgerät %1").arg(o)},
                                                {"ObjektIdNr", QStringLiteral("G-%1").arg(o)}});
        for (int b = 0; b < 2; ++b)
            core::insertRecord(c, "VAKO020", Record{{"Mandant", 1}, {"LfdNr", befund++}, {"LfdNr_VAKO010", kPlatz + o}, {"ObjektArt", 2},
                                                    {"AtrNrS", "2024-0001"}, {"Letzt_FK", (o + b) % 7}, {"Prf_Datum", prf},
                                                    {"Befund_Art", "H"}, {"Kurztext", QStringLiteral("Befund %1 am Gerät %2").arg(b + 1).arg(o)},
                                                    {"Befund1", QStringLiteral("Verschleiß an der Aufhängung, Schrauben nachziehen und "
                                                                               "in drei Monaten erneut prüfen.")}});
    }
    c.commit();
}

// a file of the bench's own folder, written as the report run writes its PDFs
platform::DateiImOrdner ziel(const QString& pfad) {
    const QFileInfo fi(pfad);
    return platform::dateiImOrdner(fi.absolutePath(), fi.fileName());
}

void Report(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        reports::TFrmSPP_Bericht f(*g_dm, QVariantMap{}, 'E', QString(), QString(), QString(), QStringLiteral("2024-0001"), kPlatz,
                                   QStringLiteral("05.03.2024"), QString(), QStringLiteral("3"), reports::BerichtArt::Bericht);
        if (!f.pdfSchreiben(ziel(dir.filePath(QStringLiteral("b.pdf"))))) state.SkipWithError("PDF not written");
    }
    state.counters["bytes"] = double(QFileInfo(dir.filePath(QStringLiteral("b.pdf"))).size());
}

// The twin: the same rows and head data in one read, the same photos decoded side by side at their print
// size while the texts are laid out once, the same bands drawn on the same pages (bench/BareBericht.h). The
// picture folder is scanned each time, as each report does.
void ReportBare(benchmark::State& state) {
    QTemporaryDir dir;
    int seiten = 0;
    for (auto _ : state) {
        seiten = bench::bareBericht(g_dm->db(), kPlatz, QString(), bench::bildDateien(g_bilder), dir.filePath(QStringLiteral("t.pdf")));
        if (seiten == 0) state.SkipWithError("PDF not written");
    }
    state.counters["bytes"] = double(QFileInfo(dir.filePath(QStringLiteral("t.pdf"))).size());
    state.counters["pages"] = seiten;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QString behalten;
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--keep=")) behalten = QString::fromLocal8Bit(argv[i] + 7);
    benchmark::Initialize(&argc, argv);
    g_bilder = fotoOrdner();
    fotosMachen(g_bilder);
    qint64 groesse = 0;
    for (const QFileInfo& fi : QDir(g_bilder).entryInfoList(QDir::Files)) groesse += fi.size();
    std::printf("photos: %d files, %.1f MB in %s\n", int(QDir(g_bilder).entryList(QDir::Files).size()), double(groesse) / 1e6,
                qPrintable(g_bilder));

    QTemporaryDir daten;
    core::TDataModule01 dm;
    if (!bench::openTemporaer(dm, daten.path(), QStringLiteral("bericht"))) return 1;
    dm.paths.sTableDirPic = g_bilder;
    datenAnlegen(dm);
    g_dm = &dm;
    // the peak from here on: making the photos above is not the report's
    if (QFile clear(QStringLiteral("/proc/self/clear_refs")); clear.open(QIODevice::WriteOnly)) clear.write("5");
    if (!behalten.isEmpty()) {
        reports::TFrmSPP_Bericht f(dm, QVariantMap{}, 'E', QString(), QString(), QString(), QStringLiteral("2024-0001"), kPlatz,
                                   QStringLiteral("05.03.2024"), QString(), QStringLiteral("3"), reports::BerichtArt::Bericht);
        f.pdfSchreiben(ziel(behalten));
        // and the single-finding report of one object, as the finding editor prints it
        const db::Rows eine = dm.db().select(QStringLiteral("SELECT * FROM VAKO020 WHERE LfdNr=10000"));
        reports::TFrmSPP_Bericht e(dm, eine, 'E', QString(), kPlatz, QStringLiteral("05.03.2024"), QStringLiteral("0"), QString(),
                                   reports::BerichtArt::EinzelBefund);
        e.nummerZiehen(e.dateiName(QDateTime::currentDateTime()));
        e.pdfSchreiben(ziel(QString(behalten).replace(QStringLiteral(".pdf"), QStringLiteral("-einzel.pdf"))));
        bench::bareBericht(dm.db(), kPlatz, QString(), bench::bildDateien(g_bilder), QString(behalten).replace(QStringLiteral(".pdf"), QStringLiteral("-twin.pdf")));
    }
    benchmark::RegisterBenchmark("InspectionReportPdf", Report)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
    benchmark::RegisterBenchmark("InspectionReportPdf/bare", ReportBare)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak memory (VmHWM): %.1f MB\n", double(bench::statusKb("VmHWM:")) / 1024);
    return 0;
}
