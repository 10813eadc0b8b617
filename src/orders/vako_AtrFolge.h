#pragma once
#include <QDate>
#include <QString>

#include "orders/vako_AtrVw.h"

namespace core { struct TDataModule01; }

// Follow-up orders ("Folge-Auftrag" of the order management): a new order made from a predecessor,
// its planned dates moved on, the predecessor remembered, and the predecessor's playgrounds and
// objects copied into it.
namespace orders {

extern const QString kKeineVorlage;   // no order to follow up
extern const QString kKopierFehler;   // the content could not be copied

// Days the planned dates move: with a repetition count of at least 1 and a unit, "M" count x 30,
// "W" count x 7, any other unit the count; otherwise by the order kind: 0 14, 1 90, 2 365, and any
// other kind 0 (the dates stay and the user sets them).
int folgeTage(const QString& whAnz, const QString& whEinh, int atrArtKz);

// The record a follow-up starts from (Versorg_BS_FOLGE): client, kind, executor, description,
// repetition, hours and provider of the predecessor, its planned dates moved by folgeTage, order date
// today, status "0 Inaktiv", and the predecessor in atrOrgS / atrOrgLfdNr. Number, remark, actual
// dates, standing order and own page are not taken over.
Auftrag Versorg_BS_FOLGE(const Auftrag& vorgaenger, const QDate& heute = QDate::currentDate());

// Copies the content (VAKO051) of order `vorgaengerAtrNrS` into the saved order `ziel` when `ziel` has
// no content yet (Schreib_Atr_Folge): one row per playground and object that still exists, in the
// order playground, kind, running number; each row hangs under its playground (Gruppe = the
// playground's running number) with OrdnungsNr 0 and no status. One transaction: on a failure nothing
// is copied. The key of the result is the number of rows copied (0 when `ziel` had content).
core::WriteResult Schreib_Atr_Folge(core::TDataModule01& dm, const Auftrag& ziel, const QString& vorgaengerAtrNrS);

// Saves a follow-up order (as speichern) and, with `inhaltKopieren`, copies the predecessor's content
// into it, both in one transaction: when the copy fails the order is not saved either and `a` stays as
// it was.
struct FolgeSpeichern : Speichern {
    int kopiert = 0;   // content rows copied
};
FolgeSpeichern Folge_Speichern(core::TDataModule01& dm, Auftrag& a, bool inhaltKopieren,
                               const QDate& heute = QDate::currentDate());

} // namespace orders
