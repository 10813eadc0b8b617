#pragma once
#include <QString>
#include <QStringList>

#include "core/TableDataset.h"
#include "core/WriteResult.h"
#include "db/Connection.h"

namespace core { struct TDataModule01; }

// The chart of accounts VAKO022: one row per account, a tree through Gruppe, the kind (1 asset,
// 2 liability, 3 expense, 4 revenue) that gives every posting its sign, and the bookable flag.
// Other tables name an account by its number (journal VKonto/GKonto, the standard accounts of the
// parameters), so an account that is named anywhere is never deleted and its number never changed.
namespace accounting {

inline const QString kKontenVwWindow = QStringLiteral("TFrm_KontenVw");

// "1  Aktiv-Konto" .. "4  Ertrags-Konto".
const QStringList& kontoArtListe();
// The kind's name without its number ("Aktiv-Konto"); "" for no kind.
QString kontoArtName(int ktoArt);
// An account number is digits only: the import keeps a collective mark or a suffix apart from the number.
bool istKontonummer(const QString& konto);
// The refusal of a typed account number with other characters than digits, naming the field.
QString nurZiffernText(const QString& feld, const QString& eingabe);
// The node text of the tree: kind, number and upper-case name joined by ": ".
QString knotenText(int ktoArt, const QString& konto, const QString& bez);

extern const QString kMindestEingabe;   // "ACHTUNG\r\n\r\nAls Mindesteingabe sind Kontonummer mit Bezeichnug ..."
extern const QString kSatzNichtLesbar;  // "Fehler\r\n\r\nder gewünschte Datensatz kann nicht gelesen werden!"
QString inVerwendungText(const QString& konto);   // the red line of an account in use
QString loeschFrage(const QString& konto, const QString& bez);

struct KontoFilter {
    bool nurVerwendbar = false;
    QString konto;        // number prefix
    QString bezeichnung;  // contained in the name, any case
    QString autoKonto;    // contained in the automatic account
    QString sammelKonto;  // contained in the collective account
};

struct KontoEingabe {
    qint64 lfdNr = 0;   // 0: a new account
    QString konto, bezeichnung, bemerkung, autoKonto;
    int ktoArt = 0;
    bool verwendbar = false, sammel = false, automatik = false, nkW = false, nkK = false;
    int gruppe = 0;     // parent of a new account (0: top level)
    core::GelesenerSatz gelesen;   // a change: the account as the form read it (gelesenesKonto)
    QStringList wieBeimLesen;      // columns whose fields show what they showed at read: written as read
};
// An account's row as the form shows it, kept for its save: "Das Konto <Konto>".
core::GelesenerSatz gelesenesKonto(const db::Row& zeile);

// Where an account is named.
struct KontoVerwendung {
    int belege = 0;          // distinct voucher numbers of journal rows on it (as account or contra account)
    QStringList parameter;   // standard-account parameters that name it
    int unterkonten = 0;     // accounts below it in the tree
    int automatik = 0;       // accounts that name it as their automatic account
    bool inVerwendung() const { return belege > 0 || !parameter.isEmpty() || automatik > 0; }
};

class KontenVw {
public:
    explicit KontenVw(core::TDataModule01& dm);

    // The accounts for the tree and the list, ordered as the filter asks. Throws db::DbError.
    db::Rows liste(const KontoFilter& f = {}) const;
    std::optional<db::Row> konto(qint64 lfdNr) const;
    std::optional<db::Row> kontoNr(const QString& konto) const;

    KontoVerwendung verwendung(const QString& konto) const;
    // Distinct voucher numbers of the journal on the account (the count that disables deleting).
    int Verwendungsnachweis_KontoNr(const QString& konto) const;

    // Saves a new or changed account; key = its LfdNr.
    core::WriteResult speichern(const KontoEingabe& e);
    // Removes the account for good, unless it is named anywhere; its sub-accounts stay, at the top.
    core::WriteResult loeschen(qint64 lfdNr);
    core::WriteResult verwendbarSetzen(qint64 lfdNr);
    // Hangs the account under `neueGruppe` (0: top level); never under itself or one of its own sub-accounts.
    core::WriteResult verschieben(qint64 lfdNr, qint64 neueGruppe);
    // One level up: a child of a child becomes a child of its grandparent, a child of a top-level account a
    // top-level account.
    core::WriteResult hochstufen(qint64 lfdNr);

private:
    // The account's row, locked until the transaction ends (bookings hold it shared while they use it).
    std::optional<db::Row> kontoGesperrt(qint64 lfdNr) const;

    core::TDataModule01& dm_;
};

} // namespace accounting
