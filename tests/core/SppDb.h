#pragma once
// Rows of playgrounds, objects and findings for the tests of the playground routines, each written after the
// rows it names (its customer, playground, staff member ...) unless a test wrote them.
#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <optional>

class SppDb : public testsupport::VakoDbTest {
protected:
    // A playground (own group) or storage place.
    void platz(int lfdnr, core::Record extra = {}, int art = 1) { zeile010(lfdnr, lfdnr, art, std::move(extra)); }
    // An object of playground `gruppe`.
    void objekt(int lfdnr, int gruppe, core::Record extra = {}, int art = 2) { zeile010(lfdnr, gruppe, art, std::move(extra)); }

    void zeile010(int lfdnr, int gruppe, int art, core::Record extra) {
        extra.set("Mandant", 1);
        extra.set("LfdNr", lfdnr);
        extra.set("Gruppe", gruppe);
        extra.set("ObjektArt", art);
        if (!extra.has("TreeTitle")) extra.set("TreeTitle", QString("T%1").arg(lfdnr));
        if (!extra.has("ObjektBezeichnung")) extra.set("ObjektBezeichnung", QString("Objekt %1").arg(lfdnr));
        testsupport::mitGenannten(conn(), "VAKO010", extra);
    }

    // A finding of an object, inspected at `prf`.
    void befund(int objekt, int letztFK, const QDateTime& prf, core::Record extra = {}) {
        extra.set("Mandant", 1);
        extra.set("LfdNr", ++befundNr_);
        extra.set("LfdNr_VAKO010", objekt);
        if (!extra.has("ObjektArt")) extra.set("ObjektArt", 2);
        extra.set("Letzt_FK", letztFK);
        extra.set("Prf_Datum", prf);
        testsupport::mitGenannten(conn(), "VAKO020", extra);
    }

    // Fehlerklasse of a VAKO010 row; nullopt when null.
    std::optional<int> fk(int lfdnr) {
        const QVariant v = conn().scalar("SELECT Fehlerklasse FROM VAKO010 WHERE LfdNr=?", {lfdnr});
        return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
    }

    int count(const QString& sql, const QVariantList& binds = {}) { return conn().scalar(sql, binds).toInt(); }

    platform::ScriptedMessages msgs_;
    int befundNr_ = 0;
};
