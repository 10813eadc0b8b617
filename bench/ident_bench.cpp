// The playground and object search on the generated large customer (run generate first): each keystroke
// of a typed text runs one search and reads the list's first page, as the dialog does once the typing
// pauses; each beside the bare engine running the same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "db/Connection.h"
#include "playgrounds/SPP_Ident.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

core::TDataModule01* g_dm = nullptr;

using Setze = void (*)(playgrounds::IdentSuche&, const QString&);

struct Tippen {
    const char* name;
    playgrounds::IdentFeld feld;
    Setze setze;
    QStringList texte;   // the field's text after each keystroke
};

QStringList tastenVon(const QString& text) {
    QStringList t;
    for (int i = 1; i <= text.size(); ++i) t << text.left(i);
    return t;
}

// One keystroke: the search and the first page of the list (playgrounds and objects ticked: 22,000 rows).
std::size_t taste(const Tippen& t, std::size_t i) {
    playgrounds::IdentStand st;
    st.b_alle = true;
    playgrounds::IdentSuche s;
    s.plaetzeUndObjekte = true;
    t.setze(s, t.texte.at(int(i % t.texte.size())));
    core::GridModel liste(g_dm->db());
    liste.setChunkSize(100);
    liste.setQuery(playgrounds::identAbfrage(*g_dm, st, s, t.feld));
    return std::size_t(liste.rowCount());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openGenerated(dm, "VAKO010")) return 1;
    dm.GlMandant = QStringLiteral("1");
    dm.GlMandSys = 1;
    dm.GlLfdNr001 = bench::kKunde;
    g_dm = &dm;
    std::printf("%s\n", qPrintable(bench::describe()));
    static const std::vector<Tippen> faelle = {
        {"IdentTypingName", playgrounds::IdentFeld::Bezeichnung,
         [](playgrounds::IdentSuche& s, const QString& t) { s.bezeichnung = t; }, tastenVon(QStringLiteral("objekt 1234"))},
        {"IdentTypingObjectNumber", playgrounds::IdentFeld::IdentNr,
         [](playgrounds::IdentSuche& s, const QString& t) { s.identnr = t; }, tastenVon(QStringLiteral("12345 "))},
        {"IdentTypingStreet", playgrounds::IdentFeld::Strasse,
         [](playgrounds::IdentSuche& s, const QString& t) { s.strasse = t; }, tastenVon(QStringLiteral("parkweg 123"))},
    };
    for (const Tippen& t : faelle) {
        const auto call = [&t](std::size_t i) { benchmark::DoNotOptimize(taste(t, i)); };
        benchmark::RegisterBenchmark(t.name, [call](benchmark::State& st) {
            std::size_t i = 0;
            for (auto _ : st) call(i++);
        })->Unit(benchmark::kMillisecond)->UseRealTime();
        bench::registerBare(dm.db(), t.name, int(t.texte.size()), call);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
