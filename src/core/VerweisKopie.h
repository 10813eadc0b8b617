#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db { class Connection; class Row; }

namespace core {

struct TDataModule01;

// The stored row a link is copied from, as the user is told of it.
struct KopieQuelle {
    QString satz;      // "Das Objekt „Schaukel“ (Ident-Nr. 7)"
    QString abhilfe;   // where to mend it: "bitte im Objekt-Fenster den Kunden neu wählen"
};

// The links a save copies from other stored rows into rows of `tabelle` (as its statements name it): an
// object's customer into a finding, its staff row and customer into the order content. A value whose row is
// gone (old data) is copied as none, so the user's work is stored and the write check never blames another
// workstation for it; a note names the stored row to mend, which the writer shows after its commit
// (hinweisText). The rows are looked for where the write check looks and held until the commit.
class VerweisKopien {
public:
    VerweisKopien(db::Connection& c, QString tabelle) : c_(c), tabelle_(std::move(tabelle)) {}
    // Notes a value that a later kopie() of the column copies: the values noted are looked up in one statement.
    void vormerken(const QString& spalte, const QVariant& wert);
    // `wert` as the copy stores it: as given while it names no row (null, 0) or a row that is there, or
    // the column is no plain link; a null number when its row is gone, noting `quelle`.
    QVariant kopie(const QString& spalte, const QVariant& wert, const KopieQuelle& quelle);
    const QStringList& hinweise() const { return hinweise_; }
    // The text of one box for every note; "" for none.
    QString hinweisText() const;

private:
    struct Spalte {
        QSet<qint64> geprueft, da, offen;
    };
    Spalte* spalte(const QString& name);

    db::Connection& c_;
    QString tabelle_;
    QHash<QString, Spalte> spalten_;   // by column (upper case); a column that is no plain link maps to none
    QSet<QString> keineVerweise_;
    QStringList hinweise_;
};

// A row of an object table (LfdNr, ObjektArt, ObjektBezeichnung, ObjektIdNr) as the source of a copy of its
// column `spalte` (LfdNr_VAKO001, LfdNr_VAKO005, Gruppe).
KopieQuelle objektQuelle(const db::Row& objekt, const QString& spalte);
KopieQuelle objektQuelle(int lfdNr, int objektArt, const QString& bezeichnung, const QString& ident, const QString& spalte);

// The object columns objektQuelle names the row by, for a SELECT.
inline const QString kObjektQuelleSpalten = QStringLiteral("LfdNr,ObjektArt,ObjektBezeichnung,ObjektIdNr");

// The customer of object `objekt` (its LfdNr_VAKO001 read as stored now) as a row written for it into
// `kopien` copies it: 0 when it has none, is not there, or names a contact that is gone (then noted).
int kundeDesObjekts(TDataModule01& dm, int objekt, VerweisKopien& kopien);

} // namespace core
