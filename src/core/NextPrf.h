#pragma once
#include <QString>

#include "core/WriteResult.h"

// The schedule completion of the inspection schedule (VAKO017): entries of the basic order kinds 0, 1 and
// 2 without an interval unit take the standard interval of the order kind with that ArtLfdNr (code list
// VAKO058, "AUFTRAGSART"), then every entry whose next-due date is missing or no longer after its last
// inspection gets LetztPrf + interval. Set-based: two statements in one transaction, over every row of the
// table. The main menu's overdue markers and the overdue page read the dates this writes.
namespace core {

struct TDataModule01;

extern const QString kNextPrfFehler;   // "Fehler <017_WrNextPrf>..."

struct NextPrfErgebnis {
    WriteResult write;    // Failed: kNextPrfFehler, nothing written
    QString hinweis;      // a basic order kind without standard interval: "HINWEIS zum Prüfabstand:..." or ""
};

// `tab017` is the schedule table to complete as SQL text (a customer's own database's, say); empty means
// this database's VAKO017. The order kinds always come from this database's code list.
NextPrfErgebnis NextPrf(TDataModule01& dm, const QString& tab017 = {});

} // namespace core
