/*
 * Runs one shared save check over two kinds of master data, the firm row in VAKO013 and a code
 * entry in VAKO058. Each case pairs a function that stores the starting row with one that loads it
 * and returns a save function. That save function captures the loaded state, so each later save
 * starts from what was read at load time, not from the row as it is by then.
 */
#include "core/AbkVw.h"
#include "core/DataModule.h"
#include "core/FStamm.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/GeleseneSpeicherung.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

#include <memory>

using namespace core;

namespace {

using Speichern = testsupport::GeleseneSpeicherung;
using Fall = testsupport::GelesenFall;

const QList<Fall>& faelle() {
    static const QList<Fall> f{
        {"VAKO013 master data", "VAKO013", 1, "Ort", "Name1",
         [](db::Connection& c) {
             insertRecord(c, "VAKO013", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Bezeichnung", "Firma"}, {"Name1", "Firma GmbH"},
                                               {"Ort", "Bremen"}, {"MandantenSystem", 0}});
         },
         [](TDataModule01& dm) -> Speichern {
             // The snapshot is captured by value and copied on each call, so a second save carries
             // the old values, not those of the first.
             const FirmenStamm gelesen = FStamm(dm).Laden();
             return [&dm, gelesen](const QString& feld, const QString& wert) {
                 FirmenStamm f = gelesen;
                 f.werte.insert(feld, wert);
                 return FStamm(dm).Speichern(f);
             };
         }},
        {"code list", "VAKO058", 40, "Langtext", "Kurztext",
         [](db::Connection& c) {
             // stored as older versions left it: no tick, protection or colour, a title of their own
             insertRecord(c, "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 40}, {"Gruppe", 40}, {"SA", "A"}, {"Abk", "WETTER"},
                                               {"Bezeichnung", "Wetter"}, {"TreeTitle", "Wetterlage"}, {"Kurztext", "W"},
                                               {"Langtext", "Regen"}, {"ArtNr", " K40 "}});
         },
         [](TDataModule01& dm) -> Speichern {
             // Shared ownership keeps the list alive inside the returned function after this
             // lambda has ended.
             auto v = std::make_shared<AbkVw>(dm, "A", "");
             v->Liste_Lesen(false);
             // The list must have been read first and must hold number 40, which the setup
             // function stores under SA "A".
             const Kuerzel gelesen = *v->eintrag(40);
             return [v, gelesen](const QString& feld, const QString& wert) {
                 Kuerzel k = gelesen;
                 (feld == "Kurztext" ? k.Kurztext : k.Langtext) = wert;
                 return v->Speichern(AbkModus::Aendern, k);
             };
         },
         "TreeTitle", "Wetterlage"},
    };
    return f;
}

class StammArbeitsplaetze : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        dm().GlMandant = "1";
        dm().GlZugriff = 50;
    }
};

TEST_F(StammArbeitsplaetze, ASaveWritesOnlyWhatTheWindowChangedAndRefusesAFieldChangedMeanwhile) {
    for (const Fall& f : faelle()) testsupport::pruefeGeleseneSpeicherung(f, conn(), dm());
}

} // namespace
