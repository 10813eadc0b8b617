#pragma once
#include "core/DataModule.h"
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace testsupport {

// A window's save of a row it read earlier, while another workstation changed the row meanwhile. `lesen`
// reads the row as the window does and hands back its save: field `feld` set to `wert`, the rest as read.
using GeleseneSpeicherung = std::function<core::WriteResult(const QString& feld, const QString& wert)>;
struct GelesenFall {
    const char* name;
    const char* tabelle;
    int lfdNr;
    const char* andererAendert;   // a field the window leaves as read
    const char* fensterAendert;
    std::function<void(db::Connection&)> anlegen;
    std::function<GeleseneSpeicherung(core::TDataModule01&)> lesen;
    const char* wieGezeigt = nullptr;   // a field the window shows normalised: left so, it keeps its stored form
    const char* gespeichert = nullptr;
    // Deletes the row on the other workstation (for good or by its mark): the window's save is then refused
    // naming the deletion, and writes nothing.
    std::function<core::WriteResult(core::TDataModule01&)> loeschen = {};
};

// Another field changed meanwhile: both changes stay; the same field changed meanwhile to another value:
// refused naming the change, nothing written; nothing changed meanwhile: saved.
inline void pruefeGeleseneSpeicherung(const GelesenFall& f, db::Connection& c, core::TDataModule01& dm) {
    SCOPED_TRACE(f.name);
    const auto feld = [&](const QString& spalte) {
        return c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE LfdNr=?").arg(spalte, f.tabelle), {f.lfdNr}).toString().toStdString();
    };
    const auto andererSchreibt = [&](const QString& spalte, const QString& wert) {
        const auto ap = workstation(c.params());
        ASSERT_TRUE(ap);
        ap->db().execute(QStringLiteral("UPDATE %1 SET %2=? WHERE LfdNr=?").arg(f.tabelle, spalte), {wert, f.lfdNr});
    };
    f.anlegen(c);
    {
        const GeleseneSpeicherung speichern = f.lesen(dm);
        andererSchreibt(f.andererAendert, "vom anderen");
        const core::WriteResult w = speichern(f.fensterAendert, "vom Fenster");
        EXPECT_TRUE(w.ok()) << w.message.toStdString();
        EXPECT_EQ(feld(f.andererAendert), "vom anderen");
        EXPECT_EQ(feld(f.fensterAendert), "vom Fenster");
    }
    {
        const GeleseneSpeicherung speichern = f.lesen(dm);
        andererSchreibt(f.fensterAendert, "wieder vom anderen");
        const core::WriteResult w = speichern(f.fensterAendert, "wieder vom Fenster");
        EXPECT_TRUE(w.isRefused()) << w.message.toStdString();
        EXPECT_TRUE(w.message.contains("inzwischen an einem anderen Arbeitsplatz")) << w.message.toStdString();
        EXPECT_EQ(feld(f.fensterAendert), "wieder vom anderen");
    }
    {
        const GeleseneSpeicherung speichern = f.lesen(dm);
        const core::WriteResult w = speichern(f.fensterAendert, "zuletzt");
        EXPECT_TRUE(w.ok()) << w.message.toStdString();
        EXPECT_EQ(feld(f.fensterAendert), "zuletzt");
        EXPECT_EQ(feld(f.andererAendert), "vom anderen");
        if (f.wieGezeigt) { EXPECT_EQ(feld(f.wieGezeigt), f.gespeichert); }
    }
    if (f.loeschen) {
        const GeleseneSpeicherung speichern = f.lesen(dm);
        {
            const auto ap = workstation(c.params());
            ASSERT_TRUE(ap);
            const core::WriteResult weg = f.loeschen(*ap);
            ASSERT_TRUE(weg.ok()) << weg.message.toStdString();
        }
        const core::WriteResult w = speichern(f.fensterAendert, "nach dem Löschen");
        EXPECT_TRUE(w.isRefused()) << w.message.toStdString();
        EXPECT_TRUE(w.message.contains("gelöscht")) << w.message.toStdString();
        EXPECT_NE(feld(f.fensterAendert), "nach dem Löschen");
    }
}

} // namespace testsupport
