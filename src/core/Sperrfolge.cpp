/*
 * Passes a lock kind on to db::sperrRang as rank, label and 64-bit row numbers; no row is locked
 * here.
 */
#include "core/Sperrfolge.h"

#include "db/Sperrfolge.h"

namespace core {

void sperrfolge(db::Connection& c, Sperre s, const QList<int>& zeilen) {
    const char* was = "";
    switch (s) {
    case Sperre::Auftrag: was = "Auftrag"; break;
    case Sperre::Platz: was = "Spielplatz"; break;
    case Sperre::Objekt: was = "Objekt"; break;
    case Sperre::Befund: was = "Befund"; break;
    case Sperre::Klasse: was = "Klasse"; break;
    case Sperre::Kontakt: was = "Kontakt"; break;
    case Sperre::Personal: was = "Personal"; break;
    }
    QList<qint64> nummern;
    for (int z : zeilen) nummern << z;
    // The enum value itself is the rank: Platz goes out as 20.
    db::sperrRang(c, int(s), was, nummern);
}

} // namespace core
