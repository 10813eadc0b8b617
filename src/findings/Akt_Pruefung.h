#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

#include "core/WriteResult.h"

namespace core { struct TDataModule01; }

// Starting an inspection of a playground for the current order: the header row (VAKO020, ObjektArt 1)
// with the inspection date. Works on the program-wide context (GlParentLfdNr, GlParentName, GlAtrNrS,
// GlAktPrfArt) and leaves its results there (GlAktPrfDatum, GlBefundKopfSatzNr). Widget-free.
namespace findings {

inline const QString kAktPruefungWindow = QStringLiteral("TFrm_Akt_Pruefung");

// The current order, read by GlAtrNrS.
struct AktAuftrag {
    bool gefunden = false;
    QString status, atrNrS, atrArt, bezeichnung;
    QDate startPlan, startIst, endeTats;
};
AktAuftrag liesAktAuftrag(core::TDataModule01& dm);

// What the dialog shows when it opens.
struct AktVorlauf {
    AktAuftrag auftrag;
    QString warnung;          // the order is planned to start later
    QDate minDatum, maxDatum; // permitted inspection dates
    int kopf = 0;             // header of this playground, order and kind (0: none yet)
    QDate datum;              // the picker's date
    bool datumFest = false;   // a begun inspection keeps its date
    QString platzStatus, startText;
    QString atrStatus;
    bool atrErledigt = false;
};
// Also sets GlBefundKopfSatzNr to the header found.
AktVorlauf aktVorlauf(core::TDataModule01& dm, const QDate& heute = QDate::currentDate());

// "Abbrechen": no inspection date.
extern const QDate kAktOhneDatum;   // 01.01.1999
void aktAbbrechen(core::TDataModule01& dm);

struct AktStart : core::WriteResult {
    bool b_neu = false, b_leeren = false;
    bool geschrieben = false;   // a header row was inserted or changed
    QString verweisHinweis;     // the playground's customer copied as none (core::VerweisKopien), shown after the start
};
// The start button: a future date is refused (the dialog stays open); otherwise the header is created,
// or resumed without a write when it belongs to the current order. A failed write answers Failed with
// GlBefundKopfSatzNr 0; the dialog closes all the same.
AktStart aktStarten(core::TDataModule01& dm, const QDate& datum, const QDateTime& jetzt = QDateTime::currentDateTime());

} // namespace findings
