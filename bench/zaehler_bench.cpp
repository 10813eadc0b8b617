// The meter-reading overview on the generated large customer (run generate first). The window opens
// empty; a sort or filter click fills the grid with this year's readings (its first chunk and count), and
// a filter box dropped down reads the pick lists. Each beside the bare engine running the same statements.
// The export of the whole list (every reading of the ten years) as a Windows-1252 CSV file, beside a twin
// that runs the same statement the bare way and writes the same bytes.
#include "Bare.h"
#include "BareCsv.h"
#include "BenchDb.h"

#include "core/Grid.h"
#include "core/GridExport.h"
#include "db/Connection.h"
#include "platform/TextCodec.h"
#include "playgrounds/SPP_ObjektZaehler.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

core::TDataModule01* g_dm = nullptr;

playgrounds::ZaehlerAuswahl diesesJahr() {
    playgrounds::ZaehlerAuswahl a;
    a.bis = QDate::currentDate();
    a.von = QDate(a.bis.year(), 1, 1);
    return a;
}

// Every row of the list, in the window's first order (as the export reads it).
std::size_t liste() {
    const core::GridQuery q = playgrounds::zaehlerUebersicht(*g_dm, diesesJahr(), {});
    return g_dm->db().select(core::gridSql(q), q.binds).size();
}

// A sort or filter click: the window's grid takes the query and shows its first chunk.
std::unique_ptr<core::GridModel> g_grid;
int klick() {
    g_grid->setQuery(playgrounds::zaehlerUebersicht(*g_dm, diesesJahr(), {}));
    return g_grid->rowCount();
}

std::size_t filterListen() {
    const playgrounds::ZaehlerFilterListen l = playgrounds::zaehlerFilterListen(*g_dm, diesesJahr());
    return l.ortsteile.size() + l.platzarten.size() + l.objektklassen.size() + l.hersteller.size() + l.modelle.size() +
           l.artNr.size();
}

void registriere(const char* name, const std::function<void(std::size_t)>& call) {
    bench::registerWithBare(g_dm->db(), name, 1, call);
}

// ---- the export of every reading ----

QString g_ordner;   // the files both write
QString programmDatei() { return g_ordner + QStringLiteral("/programm.csv"); }
QString bareDatei() { return g_ordner + QStringLiteral("/bare.csv"); }

playgrounds::ZaehlerAuswahl alleJahre() {
    playgrounds::ZaehlerAuswahl a;
    a.bis = QDate::currentDate();
    a.von = a.bis.addYears(-11);
    return a;
}

void exportiere() {
    QString fehler;
    if (!playgrounds::zaehlerExport(*g_dm, playgrounds::zaehlerUebersicht(*g_dm, alleJahre(), {}), {}, programmDatei(), &fehler)) {
        std::fprintf(stderr, "export: %s\n", qPrintable(fehler));
        std::exit(1);
    }
}

// The same file the bare way: the header line as the program writes it, then the values of each row as the
// engine gives them out as text (PostgreSQL sends them one row at a time, as to the program, whose export
// never holds the whole result), formatted into one byte buffer (numbers as they come, ISO dates turned
// round, the reading with three decimals and thousands points, texts quoted where needed and converted from
// UTF-8 to Windows-1252), written to a temporary file that is synced, renamed over the old one, and the
// folder synced, as the program writes its files.
void bareDateiSchreiben(bench::Bare& bare, const bench::Statement& s, const std::string& kopf) {
    std::string out;
    out.reserve(std::size_t(32) << 20);
    out += kopf;
    bench::BareCsv x(out);
    // the statement's columns: z.LfdNr, AbleseDat, Zaehlerart, ZaehlerNr, Zaehler, Bemerkung, OBezeichnung, OLfdNr,
    // OOKlasse, PBezeichnung, PLfdNr, POKlasse, EDat, EKenn, ADat, ...; the file's in the list's order
    enum { LfdNr, AbleseDat, Zaehlerart, ZaehlerNr, Zaehler, Bemerkung, OBez, OLfdNr, OKlasse, PBez, PLfdNr, PKlasse, EDat, EKenn, ADat };
    bare.rows(s, [&](const char* const* v, const int* n, int) {
        x.zahl(v[LfdNr], n[LfdNr]), x.trenner();
        x.datum(v[AbleseDat], n[AbleseDat]), x.trenner();
        x.zahl(v[Zaehlerart], n[Zaehlerart]), x.trenner();
        x.text(v[ZaehlerNr], n[ZaehlerNr]), x.trenner();
        x.stand(v[Zaehler], n[Zaehler]), x.trenner();
        x.text(v[Bemerkung], n[Bemerkung]), x.trenner();
        x.text(v[OBez], n[OBez]), x.trenner();
        x.zahl(v[OLfdNr], n[OLfdNr]), x.trenner();
        x.text(v[OKlasse], n[OKlasse]), x.trenner();
        x.text(v[PBez], n[PBez]), x.trenner();
        x.zahl(v[PLfdNr], n[PLfdNr]), x.trenner();
        x.text(v[PKlasse], n[PKlasse]), x.trenner();
        x.datum(v[EDat], n[EDat]), x.trenner();
        x.datum(v[ADat], n[ADat]);
        x.ende();
    }, {LfdNr, AbleseDat, Zaehlerart, ZaehlerNr, Zaehler, Bemerkung, OBez, OLfdNr, OKlasse, PBez, PLfdNr, PKlasse, EDat, ADat}, true);
    bench::dateiSchreiben(out, bareDatei(), g_ordner);
}

// Resident and peak memory of the process in MB (the peak since the last reset).
std::pair<double, double> speicher() {
    QFile f(QStringLiteral("/proc/self/status"));
    double rss = 0, hwm = 0;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& zeile : f.readAll().split('\n')) {
            if (zeile.startsWith("VmRSS:")) rss = zeile.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
            if (zeile.startsWith("VmHWM:")) hwm = zeile.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
        }
    return {rss, hwm};
}
void spitzeZuruecksetzen() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openGenerated(dm, "VAKO031")) return 1;
    dm.GlMandant = QStringLiteral("1");
    dm.GlMandSys = 1;
    dm.GlLfdNr001 = bench::kKunde;
    g_dm = &dm;
    std::printf("%s\n", qPrintable(bench::describe()));
    std::printf("list rows: %zu, filter list entries: %zu\n", liste(), filterListen());
    g_grid = std::make_unique<core::GridModel>(dm.db());
    g_grid->setColumns(playgrounds::zaehlerUebersichtSpalten());
    std::printf("rows shown after a click: %d\n", klick());
    registriere("MeterOverviewClick", [](std::size_t) { benchmark::DoNotOptimize(klick()); });
    registriere("MeterOverviewAllRows", [](std::size_t) { benchmark::DoNotOptimize(liste()); });
    registriere("MeterFilterLists", [](std::size_t) { benchmark::DoNotOptimize(filterListen()); });

    // the export; the twin counts only once it writes the program's file byte for byte
    QTemporaryDir ordner;
    g_ordner = ordner.path();
    const bench::Statements s = bench::record(dm.db(), [] { exportiere(); });
    if (s.size() != 1) {
        std::fprintf(stderr, "export: %zu statements, the twin replays one\n", s.size());
        return 1;
    }
    const QList<core::GridColumn> spalten = playgrounds::zaehlerUebersichtSpalten();
    const std::string kopf = (platform::toCp1252(core::csvLine(playgrounds::zaehlerExportKopf(spalten))) + "\r\n").toStdString();
    {
        bench::Bare bare(dm.db());
        exportiere();   // the engine's cache filled, the program's buffers made
        const auto vorher = speicher();
        spitzeZuruecksetzen();
        exportiere();
        const auto danach = speicher();
        // the statement alone read to its end: what the engine itself takes on the way (SQLite's sorter)
        spitzeZuruecksetzen();
        dm.db().eachRow(s.front().sql, s.front().binds, [](const db::Row&) { return true; });
        const auto lesen = speicher();
        bareDateiSchreiben(bare, s.front(), kopf);
        const qint64 bytes = bench::sameFile(programmDatei(), bareDatei(), "export");
        if (bytes < 0) return 1;
        QFile datei(programmDatei());
        qint64 zeilen = -1;   // the header's line not counted
        if (datei.open(QIODevice::ReadOnly))
            while (!datei.readLine().isEmpty()) ++zeilen;
        std::printf("CSV export: %lld rows, %lld bytes, the twin's the same; resident %.1f MB before a second export, peak %.1f MB "
                    "during it, %.1f MB while only its statement is read\n",
                    zeilen, bytes, vorher.first, danach.second, lesen.second);
    }
    benchmark::RegisterBenchmark("MeterExportAllRows", [](benchmark::State& st) {
        for (auto _ : st) exportiere();
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("MeterExportAllRows/bare", [&dm, s, kopf](benchmark::State& st) {
        bench::Bare bare(dm.db());
        bare.prepare(s);
        for (auto _ : st) bareDateiSchreiben(bare, s.front(), kopf);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
