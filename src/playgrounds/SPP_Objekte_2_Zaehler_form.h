#pragma once
#include <optional>

#include "core/EditState.h"
#include "core/FormBits_form.h"
#include "playgrounds/ObjektSeite_form.h"
#include "playgrounds/SPP_Objekte_2_Zaehler.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace core { class GridModel; struct TDataModule01; class DatumFeld; }
namespace db { class Row; }

namespace playgrounds {

// The page "Zähler" of the object form: the meter readings of the record shown, filtered by meter kind
// and number, with their own mode, status panel and navigator. A new reading is checked against the
// latest one of the list. With the customer's own database (bezug.externeDb) it writes nothing.
class ZaehlerSeite : public ZeilenSeite {
public:
    // `rechte`: the form's rights (full access, change, write, delete).
    ZaehlerSeite(core::TDataModule01& dm, const core::Bearbeitungsrechte& rechte, QWidget* parent = nullptr);
    ~ZaehlerSeite() override;

    void zeige(const ObjektBezug& bezug) override;
    void verwirf() override;
    QString verlassenFrage(const QString&) const override { return kZaehlerEingabenOffen; }

    const LetzteAblesung& letzte() const { return letzte_; }

private:
    void buildUi();
    void liesListe(int standAuf = 0);
    std::optional<db::Row> aktuelleZeile() const;
    void setzeModus(bool mitDaten);
    void fuelleFelder(const db::Row& r);
    void befehleSetzen();
    int gewaehlteArt() const;
    void setzeArt(int art);
    void setzeNummer(const QString& nummer);

    void anlegen() override;
    void aendern() override;
    bool speichern() override;
    void loeschen() override;
    void abbrechen() override;
    void zeileGeklickt();
    ZaehlerEingabe eingabe() const;

    core::TDataModule01& dm_;
    ObjektBezug bezug_;
    LetzteAblesung letzte_;
    int aktLfdNr_ = 0;      // the reading being changed or deleted
    core::GelesenerSatz gelesen_;   // and as it was read when opened for a change
    bool laden_ = false;    // the program fills the fields

    core::GridModel* modell_ = nullptr;
    QTableView* wwDBG031 = nullptr;
    QPushButton* wwNav031_Del = nullptr;
    QLabel* PZaehlerStatus = nullptr;
    QButtonGroup* RGZaehlerart = nullptr;
    QLineEdit *EdZaehlerNr = nullptr, *edzaehler = nullptr, *EdBemerkung = nullptr;
    core::DatumFeld* AdvDTPAblesetag = nullptr;
    QLabel* lbllfdnr031 = nullptr;
};

} // namespace playgrounds
