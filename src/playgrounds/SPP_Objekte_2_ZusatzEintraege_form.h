#pragma once
#include <optional>

#include "core/EditState.h"
#include "core/FormBits_form.h"
#include "playgrounds/ObjektSeite_form.h"
#include "playgrounds/SPP_Objekte_2_ZusatzEintraege.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace core { class DatumFeld; class GridModel; struct TDataModule01; }
namespace db { class Row; }

namespace playgrounds {



// "Planung und Ausführung ": the additional entries of the record shown, on the page "Zusatz" below the
// record's fields, with their own mode, status panel and navigator. An entry's address is picked with
// the contact search. With the customer's own database (bezug.externeDb) it writes nothing.
class ZusatzEintraegeSeite : public ZeilenSeite {
public:
    // `rechte`: the form's rights (full access, change, write, delete).
    ZusatzEintraegeSeite(core::TDataModule01& dm, const core::Bearbeitungsrechte& rechte, QWidget* parent = nullptr);
    ~ZusatzEintraegeSeite() override;

    void zeige(const ObjektBezug& bezug) override;
    void verwirf() override;

    // The contact search for the entry being entered or changed (BtnHersteller, a double click on its
    // name; the form may call it for double clicks on the maker fields too). Does nothing while browsing.
    void adresseSuchen();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    void liesListe(int lfdNr = 0);
    std::optional<db::Row> aktuelleZeile() const;
    void setzeModus(bool mitDaten, bool loeschen = false);
    void fuelleFelder(const db::Row& r);
    void leereFelder();
    void befehleSetzen();
    void feldDef(bool aktiv);

    void anlegen() override;
    void aendern() override;
    bool speichern() override;
    void loeschen() override;
    bool listenKlick();
    ZusatzEintrag eingabe() const;

    core::TDataModule01& dm_;
    ObjektBezug bezug_;
    int aktLfdNr_ = 0;     // the entry shown in the fields
    core::GelesenerSatz gelesen_;   // and as it was read when opened for a change
    bool laden_ = false;

    core::GridModel* modell_ = nullptr;
    QTableView* wwDBG009 = nullptr;
    QPushButton *Nav009_Del = nullptr, *Nav009_Drucken = nullptr;
    QLabel *PStatusVAKO009 = nullptr, *lbllfdnr009 = nullptr;
    QComboBox* CBVAKO009SA = nullptr;
    QLineEdit *EdVAKO009TreeTitle = nullptr, *EdVAKO009Bemerkung = nullptr, *EdVAKO009LfdNr001 = nullptr;
    core::DatumFeld* AdvEdVAKO009Datum = nullptr;
    QPushButton* BtnHersteller = nullptr;
};

} // namespace playgrounds
