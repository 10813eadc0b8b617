// Saves of a record the window read earlier, against a second workstation's save in between: a field the
// window left keeps what the other wrote, a field both changed differently refuses the save.
#include "contacts/Vako_Install.h"
#include "contacts/Vako_Kunden_Tabs.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <gtest/gtest.h>

#include <functional>

using namespace contacts;
using core::Record;

namespace {

// Opens the record on `dm` as its window does and returns the save of `feld` := `wert` against that read.
using Oeffnen = std::function<std::function<core::WriteResult()>(core::TDataModule01& dm, const QString& feld, const QString& wert)>;

// Each record kind is described by a Satz: how to create it, how a window opens it and where its
// row lies. The test runs the kinds through the same cases. Opening and saving are separate steps:
// oeffnen reads at once and hands back a closure that saves later against that read, so a second
// workstation's save fits in between.
class GeleseneSaetze : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the inserts must be
        // held back here.
        if (HasFatalFailure()) return;
        core::insertRecord(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 10}, {"KdNr", "10"}, {"SuchName", "BONN"}, {"Name1", "Stadt Bonn"}});
        testsupport::zeilenDa(conn(), "VAKO001", {41});   // the customer of the installation rows
    }

    // feldB is the field the window writes; feldA is the one the other workstation writes when the
    // two must not collide.
    struct Satz {
        const char* name;
        std::function<void()> anlegen;
        Oeffnen oeffnen;
        QString tabelle, spalte, wert;   // the row: spalte = wert in tabelle
        const char *feldA, *feldB;
        QString heisst;                  // as a refusal names it
    };

    // Applied to the module passed in, so that the second workstation opens the rows under the
    // same values as dm().
    static void vpnArbeitsplatz(core::TDataModule01& dm) {
        dm.GlMandant = QStringLiteral("7");
        dm.GlZ1 = 1;
    }
    // the installation rows of customer 41: a grid cell of the row DBServer
    Satz vpn() {
        return {"installation data",
                [&] {
                    vpnArbeitsplatz(dm());
                    ASSERT_TRUE(VPNVw(dm(), 41).anlegen().ok());
                },
                [](core::TDataModule01& dm, const QString& feld, const QString& wert) {
                    vpnArbeitsplatz(dm);
                    // Shared ownership keeps the object alive in the returned closure after this
                    // lambda has ended.
                    auto vw = std::make_shared<VPNVw>(dm, 41);
                    const db::Row zeile = vw->zeilen().first();
                    return std::function<core::WriteResult()>([vw, zeile, feld, wert] {
                        // The row captured at opening supplies both the key and the earlier state
                        // to compare with.
                        return vw->aendern(zeile.toLongLong(QStringLiteral("LfdNr")), feld, wert, gelesenerVpnEintrag(zeile));
                    });
                },
                "VAKO092", "Bezeichnung", "DBServer", "Kapitel", "Inhalt", "Der Eintrag DBServer"};
    }
    // the deviating delivery address of contact 10
    Satz abwAdresse() {
        return {"delivery address",
                [&] { ASSERT_TRUE(schreibeAbwAdresse(dm(), 10, AbwArt::Lieferschein, Record{{"Name1", "Lager"}, {"Ort", "Bonn"}}).ok()); },
                [](core::TDataModule01& dm, const QString& feld, const QString& wert) {
                    const std::optional<Record> gelesen = ladeAbwAdresse(dm, 10, AbwArt::Lieferschein);
                    Record felder;   // the panel's fields as shown, one typed into
                    // Untouched fields are submitted too, with the values as read. If the other
                    // workstation sets Ort to "vom anderen", this save still carries Ort "Bonn";
                    // only gelesen shows that the window never changed it.
                    for (const QString& f : kAbwFelder) felder.set(f, gelesen ? gelesen->str(f) : QString());
                    felder.set(feld, wert);
                    return std::function<core::WriteResult()>(
                        [&dm, felder, gelesen] { return schreibeAbwAdresse(dm, 10, AbwArt::Lieferschein, felder, gelesen); });
                },
                "VAKO002", "TreeTitle", "LSAnschr", "Ort", "Name1", "Die Lieferanschrift"};
    }

    Record zeile(const Satz& s) {
        // Table and column names cannot be bound as parameters, so they are concatenated; the
        // value is bound.
        const auto r = conn().first("SELECT * FROM " + s.tabelle + " WHERE " + s.spalte + "=?", {s.wert});
        return r ? Record::fromRow(*r) : Record{};
    }
};

TEST_F(GeleseneSaetze, ASaveKeepsWhatAnotherWorkstationWroteMeanwhile) {
    const struct {
        const char* name;
        bool andererSchreibt, gleichesFeld, gespeichert;
    } faelle[] = {
        {"another field changed meanwhile", true, false, true},
        {"the same field changed otherwise", true, true, false},
        {"nothing meanwhile", false, false, true},
    };
    for (const Satz& s : {vpn(), abwAdresse()}) {
        for (const auto& f : faelle) {
            SCOPED_TRACE(std::string(s.name) + ": " + f.name);
            // Without this, a row saved by the previous case would carry its values into the next.
            conn().execute("DELETE FROM " + s.tabelle);
            s.anlegen();
            // The read happens here and must precede the other workstation's save.
            const auto speichern = s.oeffnen(dm(), s.feldB, "vom Fenster");
            const char* feldAnderer = f.gleichesFeld ? s.feldB : s.feldA;
            if (f.andererSchreibt) {
                testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& w) {
                    return s.oeffnen(w, feldAnderer, "vom anderen")();
                });
                // Waiting for the end guarantees that the other save is finished before
                // speichern() runs.
                b.starte(testsupport::ZweiterArbeitsplatz::Warten::BisZumEnde);
                ASSERT_TRUE(b.ende().ok()) << b.ende().message.toStdString();
            }
            // Taken after the other save, so on a refusal the reference already contains "vom
            // anderen".
            const Record vorher = zeile(s);
            const core::WriteResult r = speichern();
            EXPECT_EQ(r.ok(), f.gespeichert) << r.message.toStdString();
            const Record jetzt = zeile(s);
            if (f.gespeichert) {
                EXPECT_EQ(jetzt.str(s.feldB).toStdString(), "vom Fenster");
                if (f.andererSchreibt) { EXPECT_EQ(jetzt.str(s.feldA).toStdString(), "vom anderen"); }
                continue;
            }
            EXPECT_EQ(r.message, core::kInzwischenGeaendert.arg(s.heisst));
            EXPECT_EQ(r.field, s.feldB);
            // A refused save must write nothing, so the whole row is compared, not just the
            // disputed field.
            for (const QString& feld : jetzt.fields()) EXPECT_EQ(jetzt.str(feld).toStdString(), vorher.str(feld).toStdString()) << feld.toStdString();
        }
    }
}

} // namespace
