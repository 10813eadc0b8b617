// The report request's print run: the inspection reports of the 50 playgrounds of one order written as PDF
// into the report folder and booked, one after the other. Each playground has 10 objects with two findings
// each and 6 camera photos (3-4 MB JPEGs, links to the photos of the report bench in QUORVIK_BENCH_DIR). Prints
// the time per playground and the memory: the peak, and the resident size after 10 and after 50 playgrounds
// (flat when each report is freed after it is written). Beside it its bare twin (.../bare). Needs no bench
// data: SQLite in a temporary folder, or with QUORVIK_BENCH_PG a schema "lauf" of its own.
#include "BareBericht.h"
#include "BenchDb.h"
#include "Kamerafoto.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/Vako_CreateDB.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "reports/SPP_Bericht_Anf.h"
#include "reports/SPP_Bericht_Lauf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kPlaetze = 50;
constexpr int kObjekte = 10;
constexpr int kFotosJePlatz = 6;
constexpr int kKamerafotos = 12;
const char* const kAuftrag = "2024-0050";

core::TDataModule01* g_dm = nullptr;
long g_rss10 = 0, g_rss50 = 0;

// Camera photos, made once: 4000 x 3000 with fine detail (3 to 4 MB as JPEG).
QStringList kamerafotos() {
    const QString ordner = QDir(qEnvironmentVariable("QUORVIK_BENCH_DIR", QStringLiteral("bench-data"))).absoluteFilePath(QStringLiteral("lauf-fotos"));
    QDir().mkpath(ordner);
    QStringList out;
    for (int i = 0; i < kKamerafotos; ++i) {
        const QString datei = QDir(ordner).filePath(QStringLiteral("kamera_%1.jpg").arg(i));
        out << datei;
        if (QFile::exists(datei)) continue;
        kameraFotoSchreiben(datei, i, quint32(i + 7));
    }
    return out;
}

void datenAnlegen(core::TDataModule01& dm, const QString& bilder, const QStringList& fotos) {
    using core::Record;
    db::Connection& c = dm.db();
    c.begin();
    core::insertRecord(c, "VAKO013", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Prüfdienst"}});
    core::insertRecord(c, "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 61}, {"AtrNrS", kAuftrag}, {"LfdNr_VAKO001", 5}, {"Status", "1 OFFEN"}});
    const QDateTime prf(QDate(2024, 3, 5), QTime(9, 0));
    int befund = 100000, inhalt = 0, foto = 0;
    for (int p = 0; p < kPlaetze; ++p) {
        const int platz = 1000 + p * 100;
        core::insertRecord(c, "VAKO010", Record{{"Mandant", 1}, {"LfdNr", platz}, {"Gruppe", platz}, {"ObjektArt", 1}, {"TreeTitle", QStringLiteral("Spielplatz %1").arg(p)},
                                                {"ObjektBezeichnung", QStringLiteral("Spielplatz %1").arg(p)}, {"ObjektIdNr", QStringLiteral("SP-%1").arg(p)}});
        core::insertRecord(c, "VAKO051", Record{{"Mandant", 1}, {"LfdNr", ++inhalt}, {"AtrNrS", kAuftrag}, {"ObjektArt", 1}, {"LfdNr_VAKO010", platz},
                                                {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO061", 61}, {"AtrStatus", 2}, {"OrdnungsNr", 3}});
        core::insertRecord(c, "VAKO020", Record{{"Mandant", 1}, {"LfdNr", ++befund}, {"LfdNr_VAKO010", platz}, {"ObjektArt", 1}, {"AtrNrS", kAuftrag},
                                                {"Letzt_FK", 3}, {"Fehlerklasse", 3}, {"Prf_Datum", prf}, {"Befund_Art", "H"}, {"Kurztext", "Platz geprüft"}});
        for (int o = 1; o <= kObjekte; ++o) {
            const int obj = platz + o;
            core::insertRecord(c, "VAKO010", Record{{"Mandant", 1}, {"LfdNr", obj}, {"Gruppe", platz}, {"ObjektArt", 2},
                                                    {"ObjektBezeichnung", QStringLiteral("Spielgerät %1").arg(o)}, {"ObjektIdNr", QStringLiteral("G-%1").arg(obj)}});
            for (int b = 0; b < 2; ++b) {
                core::insertRecord(c, "VAKO020", Record{{"Mandant", 1}, {"LfdNr", ++befund}, {"LfdNr_VAKO010", obj}, {"ObjektArt", 2}, {"AtrNrS", kAuftrag},
                                                        {"Letzt_FK", (o + b) % 7}, {"Fehlerklasse", (o + b) % 7}, {"Prf_Datum", prf}, {"Befund_Art", "H"},
                                                        {"Kurztext", QStringLiteral("Befund %1 am Gerät %2").arg(b + 1).arg(o)},
                                                        {"Befund1", QStringLiteral("Verschleiß an der Aufhängung, Schrauben nachziehen und in drei "
                                                                                   "Monaten erneut prüfen.")}});
                // three objects and three findings of each playground have a photo
                if (b == 0 && o <= kFotosJePlatz / 2) {
                    QFile::link(fotos.at(foto++ % fotos.size()), QDir(bilder).filePath(QStringLiteral("S010_%1.jpg").arg(obj)));
                    QFile::link(fotos.at(foto++ % fotos.size()), QDir(bilder).filePath(QStringLiteral("B020_%1.jpg").arg(befund)));
                }
            }
        }
    }
    c.commit();
}

void Lauf(benchmark::State& state) {
    reports::LaufVorgaben v;
    v.art = 'E';
    v.auftrag = QString::fromLatin1(kAuftrag);
    reports::AnfAuswahl a;
    a.art = 'E';
    a.auftrag = v.auftrag;
    const db::Rows plaetze = reports::zeilen(g_dm->db(), reports::auftragsPlaetze(reports::anfKontext(*g_dm), a));
    int geschrieben = 0;
    QElapsedTimer uhr;
    qint64 ms = 0;
    for (auto _ : state) {
        uhr.start();
        reports::BerichtsLauf lauf(*g_dm, v);
        const QList<reports::LaufSchritt> s = lauf.alle(plaetze, [](int i, int, const QString&) {
            if (i == 10) g_rss10 = bench::statusKb("VmRSS:");
            return true;
        });
        ms = uhr.elapsed();
        g_rss50 = bench::statusKb("VmRSS:");
        geschrieben = 0;
        for (const reports::LaufSchritt& x : s) geschrieben += x.gebucht ? 1 : 0;
    }
    if (geschrieben != kPlaetze) state.SkipWithError("not every report was written and booked");
    state.counters["playgrounds"] = double(plaetze.size());
    state.counters["ms_per_playground"] = plaetze.isEmpty() ? 0.0 : double(ms) / double(plaetze.size());
}

// The twin: per playground one read of its rows and head data, its photos decoded side by side, its pages
// written with QPdfWriter (bench/BareBericht.h) and its booking in one transaction; the picture folder is
// scanned once for the run, and the next playground is read and its photos decode while this one is written.
void LaufBare(benchmark::State& state, const db::Rows& plaetze, const QString& ordner) {
    int gebucht = 0;
    QElapsedTimer uhr;
    qint64 ms = 0;
    const QString auftrag = QString::fromLatin1(kAuftrag);
    for (auto _ : state) {
        uhr.start();
        const QHash<QString, QString> bilder = bench::bildDateien(g_dm->paths.sTableDirPic);
        gebucht = 0;
        auto lesen = [&](int i) { return bench::bareLesen(g_dm->db(), plaetze.at(i).toInt(QStringLiteral("lfdnr_vako010")), auftrag, bilder); };
        bench::BareVorbereitet naechster = plaetze.isEmpty() ? bench::BareVorbereitet{} : lesen(0);
        for (int i = 0; i < plaetze.size(); ++i) {
            bench::BareVorbereitet dieser = std::move(naechster);
            if (i + 1 < plaetze.size()) naechster = lesen(i + 1);
            const int platz = plaetze.at(i).toInt(QStringLiteral("lfdnr_vako010"));
            const QString datei = QStringLiteral("PB_%1_%2.pdf").arg(platz).arg(auftrag);
            if (bench::bareSchreiben(std::move(dieser), auftrag, bilder, QDir(ordner).filePath(datei)) > 0 &&
                bench::bareBuchen(g_dm->db(), platz, auftrag, 61, 5, datei))
                ++gebucht;
        }
        ms = uhr.elapsed();
    }
    if (gebucht != kPlaetze) state.SkipWithError("not every report was written and booked");
    state.counters["ms_per_playground"] = plaetze.isEmpty() ? 0.0 : double(ms) / double(plaetze.size());
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QStringList fotos = kamerafotos();
    QTemporaryDir daten;
    core::TDataModule01 dm;
    if (!bench::openTemporaer(dm, daten.path(), QStringLiteral("lauf"))) return 1;
    dm.paths.sTableDirPic = daten.filePath(QStringLiteral("Pict_DB"));
    dm.paths.sReportDir = daten.filePath(QStringLiteral("Berichte"));
    QDir().mkpath(dm.paths.sTableDirPic);
    datenAnlegen(dm, dm.paths.sTableDirPic, fotos);
    g_dm = &dm;
    if (QFile clear(QStringLiteral("/proc/self/clear_refs")); clear.open(QIODevice::WriteOnly)) clear.write("5");
    const long start = bench::statusKb("VmRSS:");
    benchmark::RegisterBenchmark("PrintRun50InspectionReportsPdf", Lauf)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)
        ->ReportAggregatesOnly(false);
    reports::AnfAuswahl a;
    a.art = 'E';
    a.auftrag = QString::fromLatin1(kAuftrag);
    const db::Rows plaetze = reports::zeilen(dm.db(), reports::auftragsPlaetze(reports::anfKontext(dm), a));
    const QString zwilling = daten.filePath(QStringLiteral("Zwilling"));
    QDir().mkpath(zwilling);
    benchmark::RegisterBenchmark("PrintRun50InspectionReportsPdf/bare", [&](benchmark::State& s) { LaufBare(s, plaetze, zwilling); })
        ->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(false);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("resident before: %.1f MB, after 10 playgrounds: %.1f MB, after 50: %.1f MB, peak (VmHWM): %.1f MB\n", double(start) / 1024,
                double(g_rss10) / 1024, double(g_rss50) / 1024, double(bench::statusKb("VmHWM:")) / 1024);
    std::printf("reports written: %d files\n", int(QDir(dm.paths.sReportDir).entryList({QStringLiteral("*.pdf")}, QDir::Files).size()));
    return 0;
}
