#pragma once
#include <QString>
#include <QStringList>

#include "core/WriteResult.h"

namespace core { struct TDataModule01; }

// A staff member's account in the web application with its trades list, and the client access list
// VAKO027 (no row: access to all clients). Rules of the staff form's tabs "Berechtigung" and
// "Mandanten-Zugriff"; no widgets here.
namespace contacts {

extern const QString kGewerkeFehler;        // "Fehler\r\n\r\nDie verwendeten Gewerke/Adressen ..."
extern const QString kWebId2Fehler;         // "Fehler\r\n\r\nDie WEB-Id 2 kann nicht ermittelt werden!"
extern const QString kMandantenFehler;      // "Fehler\r\n\r\nDie Mandanten können nicht ermittelt werden!"
extern const QString kAenderungFehler;      // "Fehler\r\n\r\nDie Änderung konnte nicht ausgeführt werden!"
extern const QString kKeineWebId;           // "keine"
extern const QString kWebId2Fehlertext;     // "Fehler-IdV02"

// Questions of the check boxes; `anzahl` is the number of entries in the list.
QString frageAlleGewerke(int anzahl);
QString frageKeineGewerke(int anzahl);
QString frageAlleMandanten(int anzahl);

// The databases of the web application on the same server.
struct WebDatenbanken {
    QString benutzer = QStringLiteral("UserDB");       // table Users
    QString konten = QStringLiteral("VAKO_Users");     // table AspNetUsers
};

// List entry of the trades and client lists: the contact number padded to three digits, ": ", a name.
QString listenEintrag(int nr, const QString& name);
// The contact number of an entry: the text before the first ": " as a whole number; ok false otherwise.
int eintragNummer(const QString& eintrag, bool* ok = nullptr);

struct WebKonto {
    bool vorhanden = false;   // a web user row exists: the web panel is enabled
    QString fehler;           // message to show ("" none)
    QString webId1 = kKeineWebId;
    QString webId2 = kKeineWebId;
    bool alleGewerke = false;   // the stored trades list is "ALLE"
    QStringList gewerke;        // entries, all ticked
};
// Gewerke_Vw: reads the web user of the staff member and turns his trades into list entries (one query
// for all the contacts named).
WebKonto Gewerke_Vw(core::TDataModule01& dm, int lfdNr005, const WebDatenbanken& web = {});

struct GewerkeAuswahl {
    bool alle = false;            // " ALLE Gewerke" ticked
    bool keine = false;           // " KEINE Gewerke" ticked (wins over alle)
    QStringList eintraege;        // every entry of the list
    QList<bool> angehakt;         // ticked, per entry
};

// Failed carries kAenderungFehler; nothing to write counts as saved.
struct WebSchreibErgebnis : core::WriteResult {
    bool listeLeeren = false;     // after writing NULL or "ALLE"
};
// Schreib_UserDB: writes the trades into the web user's row (NULL, "ALLE" or the ticked numbers). Refused,
// writing nothing, when the caller hands out "ALLE" or a trade his own web account does not hold, or the
// user stands above his level, or his account or staff right is gone (core::befugnis).
WebSchreibErgebnis Schreib_UserDB(core::TDataModule01& dm, int lfdNr005, const GewerkeAuswahl& a,
                                  const WebDatenbanken& web = {});

struct MandantenListe {
    QString fehler;               // shown as access to all clients
    QStringList eintraege;        // all ticked; empty: access to all clients
};
// Mandanten_Vw: the client access list of the staff member in this tenant.
MandantenListe Mandanten_Vw(core::TDataModule01& dm, int lfdNr005);

struct MandantenAuswahl {
    bool alle = false;            // "  Zugriff auf ALLE Mandanten" ticked
    QStringList eintraege;
    QList<bool> angehakt;
    QString webId1, webId2;       // the labels; a real web id 2 ("w" + number) is written with each row
};
// Schreib_VAKO027: replaces the staff member's list in one transaction. "ALLE" leaves no row; a
// failure keeps the old list and reports kAenderungFehler. Refused, writing nothing, when the caller
// hands out "ALLE" or a client he does not hold himself, or the user stands above his level (core::befugnis).
WebSchreibErgebnis Schreib_VAKO027(core::TDataModule01& dm, int lfdNr005, const MandantenAuswahl& a);

} // namespace contacts
