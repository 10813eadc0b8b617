#include "core/AbkVw.h"
#include "core/DataModule.h"
#include "core/FStamm.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

#include <memory>

using namespace core;

namespace {

// A save of a master row the window read earlier, while another workstation changed the row meanwhile.
// `lesen` reads the row as the window does and hands back its save: field `feld` set to `wert`, the rest
// as read.
using Speichern = std::function<WriteResult(const QString& feld, const QString& wert)>;
struct Fall {
    const char* name;
    const char* tabelle;
    int lfdNr;
    const char* andererAendert;   // a field the window leaves as read
    const char* fensterAendert;
    std::function<void(db::Connection&)> anlegen;
    std::function<Speichern(TDataModule01&)> lesen;
    const char* wieGezeigt = nullptr;   // a field the window shows normalised: left so, it keeps its stored form
    const char* gespeichert = nullptr;
};

const QList<Fall>& faelle() {
    static const QList<Fall> f{
        {"VAKO013 master data", "VAKO013", 1, "Ort", "Name1",
         [](db::Connection& c) {
             insertRecord(c, "VAKO013", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Bezeichnung", "Firma"}, {"Name1", "Firma GmbH"},
                                               {"Ort", "Bremen"}, {"MandantenSystem", 0}});
         },
         [](TDataModule01& dm) -> Speichern {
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
             auto v = std::make_shared<AbkVw>(dm, "A", "");
             v->Liste_Lesen(false);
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
    std::string feld(const Fall& f, const QString& spalte) {
        return conn().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE LfdNr=?").arg(spalte, f.tabelle), {f.lfdNr}).toString().toStdString();
    }
    // another workstation writes `spalte` of the row
    void andererSchreibt(const Fall& f, const QString& spalte, const QString& wert) {
        const auto ap = testsupport::workstation(conn().params());
        ASSERT_TRUE(ap);
        ap->db().execute(QStringLiteral("UPDATE %1 SET %2=? WHERE LfdNr=?").arg(f.tabelle, spalte), {wert, f.lfdNr});
    }
};

TEST_F(StammArbeitsplaetze, ASaveWritesOnlyWhatTheWindowChangedAndRefusesAFieldChangedMeanwhile) {
    for (const Fall& f : faelle()) {
        SCOPED_TRACE(f.name);
        f.anlegen(conn());
        {   // another field changed meanwhile: both changes stay
            const Speichern speichern = f.lesen(dm());
            andererSchreibt(f, f.andererAendert, "vom anderen");
            const WriteResult w = speichern(f.fensterAendert, "vom Fenster");
            EXPECT_TRUE(w.ok()) << w.message.toStdString();
            EXPECT_EQ(feld(f, f.andererAendert), "vom anderen");
            EXPECT_EQ(feld(f, f.fensterAendert), "vom Fenster");
        }
        {   // the same field changed meanwhile to another value: refused, nothing written
            const Speichern speichern = f.lesen(dm());
            andererSchreibt(f, f.fensterAendert, "wieder vom anderen");
            const WriteResult w = speichern(f.fensterAendert, "wieder vom Fenster");
            EXPECT_TRUE(w.isRefused()) << w.message.toStdString();
            EXPECT_TRUE(w.message.contains("inzwischen an einem anderen Arbeitsplatz")) << w.message.toStdString();
            EXPECT_EQ(feld(f, f.fensterAendert), "wieder vom anderen");
        }
        {   // nothing changed meanwhile: saved
            const Speichern speichern = f.lesen(dm());
            const WriteResult w = speichern(f.fensterAendert, "zuletzt");
            EXPECT_TRUE(w.ok()) << w.message.toStdString();
            EXPECT_EQ(feld(f, f.fensterAendert), "zuletzt");
            EXPECT_EQ(feld(f, f.andererAendert), "vom anderen");
            if (f.wieGezeigt) EXPECT_EQ(feld(f, f.wieGezeigt), f.gespeichert);
        }
    }
}

} // namespace
