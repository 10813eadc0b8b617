/*
 * Fills a test database with one playground, its objects and their findings, and offers helpers to
 * add more. SetUp selects the customer and service login and then runs fuelle, which writes the
 * objects first and then the findings that refer to them by number. Tasks are not part of that
 * stock; a test adds them with aufgabe. To address a record, a test builds its reference with
 * bezug, which follows the same naming patterns without reading the database.
 */
#pragma once
#include "core/Record.h"
#include "db/Connection.h"
#include "playgrounds/ObjektBezug.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <QDate>

// A playground with its objects, findings and tasks, for the pages "Befunde" and "Aufgaben".
//   10 playground "Spielplatz Nord"; 11 and 12 its objects, 13 deleted, 14 removed for good;
//   20 a storage place.
//   Findings (Letzt_FK in brackets): 100 playground header [3], 101 header on object 11 [1],
//   102 object 11 HU [2 of 4 found], 103 object 11 citizen report [5], 104 object 12 RK without date [1],
//   105 header on the deleted object 13, 106 object 12 of a removed object [9 of 6 found],
//   107 citizen report on the removed object 14.
namespace befundtest {

class BefundDaten : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testsupport::kundeWaehlen(dm(), 5);
        dm().GlServiceLogin = true;
        fuelle(conn());
    }

    // A null loeDat leaves the column unset, meaning not deleted; otherwise an ISO date is
    // expected. Removal for good is a separate mark in dauerEntf, as with object 14, which has "9"
    // and no deletion date.
    static void objekt(db::Connection& c, int lfdNr, int art, int gruppe, const QString& name, const char* loeDat = nullptr,
                       const char* dauerEntf = "0") {
        core::Record r{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", 5}, {"ObjektArt", art}, {"Gruppe", gruppe},
                       {"ObjektBezeichnung", name}, {"TreeTitle", name}, {"ObjektIdNr", QString("SP-%1").arg(lfdNr)},
                       {"Dauer_Entf", dauerEntf}};
        if (loeDat) r.set("LoeDat", QDate::fromString(loeDat, Qt::ISODate));
        core::insertRecord(c, "VAKO010", r);
    }
    // The class found and the latest class are separate arguments in this order: 102 passes 4 and
    // 2, so it was found as 4 and now stands at 2. A null prfDatum leaves the inspection date out,
    // as for 104.
    static void befund(db::Connection& c, int lfdNr, int objekt, int art, const char* befundArt, int fk, int letztFk,
                       const char* prfDatum, const QString& tabelle = "VAKO020") {
        core::Record r{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO010", objekt}, {"LfdNr_VAKO001", 5}, {"ObjektArt", art},
                       {"Befund_Art", befundArt}, {"Fehlerklasse", fk}, {"Letzt_FK", letztFk},
                       {"Kurztext", QString("Befund %1").arg(lfdNr)}, {"TreeTitle", QString("Objekt %1").arg(objekt)},
                       {"ErstDat", QDateTime(QDate(2024, 1, 2), QTime(8, 0))}};
        if (prfDatum) r.set("Prf_Datum", QDateTime(QDate::fromString(prfDatum, Qt::ISODate), QTime(9, 30)));
        // The table name cannot be bound, so it is joined into the text. There is one question
        // mark per field, and fields() and values() have to run in the same order.
        c.execute("INSERT INTO " + tabelle + " (" + r.fields().join(',') + ") VALUES (" +
                      QStringList(r.fields().size(), "?").join(',') + ")",
                  r.values());
    }
    static void fuelle(db::Connection& c) {
        objekt(c, 10, 1, 10, "Spielplatz Nord");
        objekt(c, 11, 2, 10, "Schaukel");
        objekt(c, 12, 2, 10, "Rutsche");
        objekt(c, 13, 2, 10, "Wippe", "2024-01-01");
        objekt(c, 14, 2, 10, "Karussell", nullptr, "9");
        objekt(c, 20, 0, 20, "Lager Süd");
        befund(c, 100, 10, 1, "HU", 3, 3, "2024-03-01");
        befund(c, 101, 11, 1, "HU", 1, 1, "2024-02-01");
        befund(c, 102, 11, 2, "HU", 4, 2, "2024-05-01");
        befund(c, 103, 11, 2, "BM", 5, 5, "2024-06-01");
        befund(c, 104, 12, 2, "RK", 1, 1, nullptr);
        befund(c, 105, 13, 1, "HU", 2, 2, "2024-04-01");
        befund(c, 106, 12, 2, "HU", 6, 9, "2023-01-01");
        befund(c, 107, 14, 2, "BM", 4, 4, "2024-07-01");
    }
    // A null date or a platz of 0 leaves its column unset, so a task without erledigt counts as
    // having no completion date.
    void aufgabe(int lfdNr, int objekt, int befund, const char* termin, const char* erledigt = nullptr, int platz = 0) {
        core::Record r{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO010", objekt}, {"LfdNr_VAKO020", befund},
                       {"Kurztext", QString("Aufgabe %1").arg(lfdNr)}, {"TreeTitle", QString("Objekt %1").arg(objekt)},
                       {"Datum", QDate(2024, 1, 1)}};
        if (termin) r.set("Termin", QDate::fromString(termin, Qt::ISODate));
        if (erledigt) r.set("Erledigt", QDate::fromString(erledigt, Qt::ISODate));
        if (platz) r.set("LfdNr_VAKO010_A", platz);
        core::insertRecord(conn(), "VAKO040", r);
    }

    // From art 2 on the object name is "Objekt 11" for number 11, matching the findings' TreeTitle
    // and not the stored "Schaukel"; below that it stays empty. The id "SP-11" does match the
    // stored one.
    static playgrounds::ObjektBezug bezug(int lfdNr, int art, int platz = 10) {
        playgrounds::ObjektBezug b;
        b.lfdNr = lfdNr;
        b.objektArt = art;
        b.platz = platz;
        b.platzName = "Spielplatz Nord";
        b.objektName = art >= 2 ? QString("Objekt %1").arg(lfdNr) : QString();
        b.objektId = QString("SP-%1").arg(lfdNr);
        return b;
    }
};

} // namespace befundtest
