#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <stdexcept>

#include "platform/Decimal.h"

// Automatic record-card entries, the time account of an order, "HH:MM" time texts and the stored
// text lines of orders, invoices and offers.
namespace core {

struct TDataModule01;

// One automatic record-card entry. Links are running numbers, 0 = none.
struct KKEintrag {
    QString u_sa;          // entry kind, e.g. "XXX" for object events, "ANGEBOT" for an offer
    QString u_text;        // entry text (120 characters are kept)
    QString u_abk;         // short title, TreeTitle (32 characters are kept)
    QString u_doksatext;   // accepted, not stored
    int u001 = 0;          // contact
    int u005 = 0;          // staff member
    int u010A = 0;         // playground
    int u010 = 0;          // object
    int u030 = 0;          // accepted, not stored
    int u040 = 0;          // task
    int u060 = 0;          // accepted, not stored
    int u061 = 0;          // order
    QVariant u_atrnrs;     // accepted, not stored
};

// Writes the entry into VAKO011 dated today, by the current user (PersNr from GlPersNr, ErstKenn
// GlNKz), with the next running number but one. False after the error box kKKEintragFehler, which
// names the cause (datenbankFehler).
// Runs inside the caller's transaction when there is one.
bool Schreib_KKEintrag(TDataModule01& dm, const KKEintrag& e);
QString kKKEintragFehler(const QString& u_sa);   // "Fehler <WR011_ZFkt>:\r\n\r\nDer Karteikarteneintrag zu Satzart: <..> ..."

// Booked and remaining time of an order, as time texts.
struct AtrZeiten {
    QString s_erbr_netto, s_erbr_brutto;   // booked net and gross time
    QString s_rest_netto, s_rest_brutto;   // budget minus booked, "00:00" when nothing is left
};
// Sums the net and gross minutes of the order's record-card entries (deleted ones included) against
// its hour budgets. An order number that is no number has no entries. Throws db::DbError.
AtrZeiten Atr_Zeiten(TDataModule01& dm, const QString& lfdnr_atr, const platform::Decimal& i_ges_netto,
                     const platform::Decimal& i_ges_brutto);

// A time text whose hours or minutes are not numbers, e.g. "12:3a".
struct TimeTextError : std::runtime_error {
    explicit TimeTextError(const QString& text);
    QString message() const;
};

// Minutes of a time text "HH:MM" (hours all but the last three characters, minutes the last two).
// A text with a blank or underscore (an unfilled input mask) or shorter than 5 characters gives 0;
// a text whose parts are not numbers throws TimeTextError.
int Time2Min(const QString& u_zeit);
// "HH:MM" with at least two hour digits: 0 -> "00:00", 6000 -> "100:00".
QString Min2Time(int u_min);
// False when the text holds a blank, an underscore or a capital letter A-Z.
bool PlausiZeit(const QString& u_zeit);

// Loads text number text_Nr of order lfdnr_atr (VAKO064, by line) into GlStringListe. True when lines
// were found (the list is then replaced), and at once for an empty order number; otherwise false and
// the list is left as it was.
bool Atr_Text(TDataModule01& dm, const QString& lfdnr_atr, int text_Nr);
// Loads the lines of the invoice or offer text par_art/text_Nr (VAKO057, any workstation) into
// GlStringListe; without lines the list is left as it was. Always true.
bool ReAng_Text(TDataModule01& dm, const QString& par_art, const QString& text_Nr);

// "yyyyMMddhhmm" of now, for file names.
QString A_Make_NOW_JJMMTTHHMM(const QDateTime& now = QDateTime::currentDateTime());

} // namespace core
