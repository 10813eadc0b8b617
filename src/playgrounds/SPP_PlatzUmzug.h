#pragma once
#include <QDate>
#include <QString>
#include <optional>

#include "core/WriteResult.h"

namespace core { struct TDataModule01; }

// Handing a playground with all its objects over from the active customer to another client.
namespace playgrounds {

// Opened through core::WindowRegistry with the argument "u_LfdNrPlatz"; result field "erg_MandNr".
inline const QString kPlatzUmzugWindow = QStringLiteral("TFrm_SPP_PlatzUmzug");

extern const QString kPlatzNichtLesbar;        // "ACHTUNG ACHTUNG: ... umzuziehenden Platzes ..."
extern const QString kMandantAktuell;          // "... Der AUSGEWÄHLTE Mandant ist der AKTUELLE. ..."
extern const QString kMandantEigeneDb;         // "... verfügt über eine eigene Datenbank. ..."
extern const QString kPlatzUmzugFehlgeschlagen;

// The playground block.
struct PlatzAnzeige {
    bool gelesen = false;
    QString name, identNr, platzNr, ortsteil, strasse, plz, ort;   // platzNr: "LfdNr/oLfdNr"
};
// Throws db::DbError (the window shows kPlatzNichtLesbar).
PlatzAnzeige Lies_ObjektDaten(core::TDataModule01& dm, int u_LfdNrPlatz);

// A client block.
struct MandantAnzeige {
    int lfdNr = 0;
    QString suchName, name1, name2, name3, strasse, plz, ort, extDbNr;
};
// Nothing when the client is not found or the read fails.
std::optional<MandantAnzeige> Lies_Mandant(core::TDataModule01& dm, int u_lfdnr001);

// Why a picked client cannot take the playground: it is the active customer, or it has an object
// database of its own. Nothing when it may.
std::optional<QString> mandantAbgelehnt(const core::TDataModule01& dm, int lfdNr001, const QString& extDbNr);

// Names in the record card entries: trimmed, and one of 31 or more characters cut to 27 and "...".
QString kurzName(const QString& name);

struct PlatzUmzugErgebnis : core::WriteResult {
    int zeilen = 0;   // object-table rows handed over (the playground and its objects)
};

// Hands playground u_LfdNrPlatz of the active customer over to client `neuerMandant`, in one transaction:
// its rows and their schedule entries go to the new client with object numbers of that client (the
// next free ones, playground first), generated "SP-" idents rebuilt, typed ones kept; one "UEBPL" record
// card entry for each client. Findings, tasks, orders and site addresses are not touched. Refused
// without a date, without a target, and for a client mandantAbgelehnt refuses. Saved: message the
// success text.
PlatzUmzugErgebnis Schreib_Umzug(core::TDataModule01& dm, int u_LfdNrPlatz, const QDate& datum, int neuerMandant);
// The same with the date as typed into "Umzug am:": text that is no day, or a day outside the days a
// user may enter, is refused with a message naming the field.
PlatzUmzugErgebnis Schreib_Umzug(core::TDataModule01& dm, int u_LfdNrPlatz, const QString& datumText, int neuerMandant);

} // namespace playgrounds
