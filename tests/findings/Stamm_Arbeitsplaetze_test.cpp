/*
 * Checks for four kinds of master data that a save writes only the fields changed since loading
 * and refuses a field that was changed in the meantime. A table of cases supplies, for each kind,
 * a function that seeds one row and one that loads it and returns a save function. The shared
 * check pruefeGeleseneSpeicherung drives these, so a new kind of record needs only a further entry
 * in the table.
 */
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "db/Connection.h"
#include "findings/Material_Stamm.h"
#include "findings/SPP_Befunde.h"
#include "findings/SPP_Objekte_Stamm.h"
#include "support/GeleseneSpeicherung.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using namespace findings;
using core::Record;

namespace {

using Speichern = testsupport::GeleseneSpeicherung;
using Fall = testsupport::GelesenFall;

// Pairs the row's values with a label such as "Der Satz 5". The row must already be seeded, as the
// result is dereferenced unchecked. The table name is joined into the SQL because a name cannot be
// bound as a parameter.
core::GelesenerSatz gelesen(db::Connection& c, const QString& tabelle, int nr) {
    return {Record::fromRow(*c.first("SELECT * FROM " + tabelle + " WHERE LfdNr=?", {nr})), "Der Satz " + QString::number(nr)};
}

// Built once on the first call and returned by reference. An entry names the table, the row number
// and two editable fields, followed by the seeding and loading functions.
const QList<Fall>& faelle() {
    static const QList<Fall> f{
        {"object catalogue", "VAKO030", 5, "Langtext1", "ObjektBezeichnung",
         [](db::Connection& c) {
             testsupport::mitGenannten(c, "VAKO030", Record{{"Mandant", 1}, {"LfdNr", 5}, {"Gruppe", 5}, {"TreeImageIndex", 1}, {"Befund", 0},
                                                     {"TreeTitle", "Schaukel"}, {"ObjektBezeichnung", "Schaukel"},
                                                     {"ObjektKlasse", "Schaukel"}, {"Langtext1", "Pendelschaukel"}});
         },
         [](core::TDataModule01& dm) -> Speichern {
             // Read once at loading and copied into the save function, so a later change to the
             // row by someone else does not alter what this window believes it read.
             const core::GelesenerSatz g = gelesen(dm.db(), "VAKO030", 5);
             return [&dm, g](const QString& feld, const QString& wert) {
                 // Starts from the loaded values and replaces one field. A field name other than
                 // Langtext1 ends up in ObjektBezeichnung, so these names must match the two given
                 // in the entry.
                 KatalogEingabe e{g.werte.str("TreeTitle"), g.werte.str("ObjektKlasse"), g.werte.str("ObjektBezeichnung"),
                                  g.werte.str("Langtext1"), {}, {}};
                 (feld == "Langtext1" ? e.Langtext1 : e.ObjektBezeichnung) = wert;
                 KatalogKontext k;
                 k.lfdNr = 5;
                 k.gruppe = 5;
                 k.gelesen = g;
                 // No question function is passed: the class is "Schaukel", and the question is
                 // asked only for an empty one.
                 return static_cast<core::WriteResult>(SPPObjekteStamm(dm).speichern(e, k, {}));
             };
         }},
        {"material codes", "VAKO058", 7, "Kurztext", "Langtext",
         [](db::Connection& c) {
             testsupport::mitGenannten(c, "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 7}, {"Gruppe", 7}, {"SA", "M"}, {"Abk", "MATERIAL"},
                                                     {"Bezeichnung", "Holz"}, {"Kurztext", "H"}, {"Langtext", "Lärche"}});
         },
         [](core::TDataModule01& dm) -> Speichern {
             const core::GelesenerSatz g = gelesen(dm.db(), "VAKO058", 7);
             return [&dm, g](const QString& feld, const QString& wert) {
                 // Copies of both texts, of which one is replaced; the loaded record g stays
                 // untouched and goes along for the comparison.
                 QString kurz = g.werte.str("Kurztext"), lang = g.werte.str("Langtext");
                 (feld == "Kurztext" ? kurz : lang) = wert;
                 return MaterialStamm(dm).klasseAendern(7, g.werte.str("Bezeichnung"), kurz, lang, QDateTime::currentDateTime(), g);
             };
         }},
        {"recommendation", "VAKO021", 3, "Kurztext", "Langtext",
         [](db::Connection& c) {
             testsupport::mitGenannten(c, "VAKO021", Record{{"Mandant", 1}, {"LfdNr", 3}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", 1},
                                                     {"Kurztext", "Kette"}, {"Langtext", "Kette tauschen"}});
         },
         [](core::TDataModule01& dm) -> Speichern {
             // Looked up by the object and finding numbers 11 and 1 from the seeded row, not by
             // its own number 3.
             const Empfehlung gelesen = ladeEmpfehlung(dm, 11, 1);
             return [&dm, gelesen](const QString& feld, const QString& wert) {
                 // Changes a copy. No separate record is passed to this save, so what was loaded
                 // travels only inside the copied object.
                 Empfehlung e = gelesen;
                 (feld == "Kurztext" ? e.kurz : e.lang) = wert;
                 return speichereEmpfehlung(dm, BefundKontext{}, e);
             };
         }},
        {"reporter", "VAKO006", 9, "Ort", "Telefon1",
         [](db::Connection& c) {
             testsupport::mitGenannten(c, "VAKO006", Record{{"Mandant", 1}, {"LfdNr", 9}, {"TabName", "VAKO006"}, {"LfdNr_Tab", 17},
                                                     {"Name1", "Meier"}, {"SuchName", "MEIER"}, {"Ort", "Bremen"}, {"Telefon1", "0421"}});
         },
         [](core::TDataModule01& dm) -> Speichern {
             // 17 is the LfdNr_Tab of the seeded row; its own number 9 only serves the check to
             // find the row.
             const Melder gelesen = ladeMelder(dm, 17);
             return [&dm, gelesen](const QString& feld, const QString& wert) {
                 Melder m = gelesen;
                 (feld == "Ort" ? m.ort : m.telefon) = wert;
                 return speichereMelder(dm, 17, m);
             };
         },
         "SuchName", "MEIER"},
    };
    return f;
}

using StammArbeitsplaetze = testsupport::VakoDbTest;

TEST_F(StammArbeitsplaetze, ASaveWritesOnlyWhatTheWindowChangedAndRefusesAFieldChangedMeanwhile) {
    // The cases share one database and data module within a single test, which works because each
    // uses a different table.
    for (const Fall& f : faelle()) testsupport::pruefeGeleseneSpeicherung(f, conn(), dm());
}

} // namespace
