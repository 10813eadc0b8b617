#pragma once
#include <optional>

#include "core/EditState.h"
#include "core/FeldBindung_form.h"
#include "core/FormBits_form.h"
#include "playgrounds/ObjektSeite_form.h"
#include "playgrounds/SPP_Objekte_2_Kosten.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace core { class GridModel; struct TDataModule01; class DatumFeld; }
namespace db { class Row; }

namespace playgrounds {

// The page "Kosten" of the object form: the cost records of the record shown with their filter, sums
// and record box, its own mode, status panel and navigator. With the customer's own database
// (bezug.externeDb) it writes nothing.
class KostenSeite : public ZeilenSeite {
public:
    // `rechte`: the form's rights (full access, change, write, delete).
    KostenSeite(core::TDataModule01& dm, const core::Bearbeitungsrechte& rechte, QWidget* parent = nullptr);
    ~KostenSeite() override;

    void zeige(const ObjektBezug& bezug) override;
    void verwirf() override;

    QString kostenArtText() const;                                 // the entry box's kind, for the form's question
    QString verlassenFrage(const QString& titel) const override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    QWidget* baueFilter();
    QWidget* baueBox();
    void liesListe(int lfdNr = 0);
    void zeigeSummen();
    std::optional<db::Row> aktuelleZeile() const;
    void setzeModus(bool mitDaten);
    void fuelleBox(const KostenEingabe& e, int debKredKto);
    void leereBox();
    void markiere(const QList<KostenMangel>& maengel);
    void pruefeGeladen();
    void befehleSetzen();
    KostenEingabe eingabe() const;
    bool zeigeErgebnis(const core::WriteResult& r);
    void zeigeGespeicherte(int lfdNr, const QDate& beleg);

    void anlegen() override;
    void aendern() override;
    bool speichern() override;
    void abbrechen() override;
    void loeschen() override;   // the navigator's delete
    void knopfLoeschen();
    void objektAendern();
    void kreditorSuchen();
    void betragVerlassen();
    void abschrGetippt();
    void hhJahrVerlassen();
    void fuelleArten(QComboBox* box);

    core::TDataModule01& dm_;
    ObjektBezug bezug_;
    int aktLfdNr_ = 0;      // the row being changed
    core::GelesenerSatz gelesen_;   // and as it was read when opened for a change
    core::FeldBindung bindung_{kKostenTabelle};   // the box's fields and their columns
    int debKredNr_ = 0;     // debkred_lfdnr
    bool laden_ = false;    // the program fills the fields
    bool pruefe_ = false;   // a field check shows its box

    core::GridModel* modell_ = nullptr;
    QTableView* wwDBG015 = nullptr;
    QPushButton *wwNav015_Del = nullptr, *wwNav015_AendObj = nullptr, *BtnLoeKosten = nullptr, *BtnAdrSuche = nullptr;
    QLabel* PKostenstatus = nullptr;
    QComboBox *CBKostenArt = nullptr, *CBKostenArt_E = nullptr;
    core::DatumFeld *DTP_KostenVon = nullptr, *DTP_KostenBis = nullptr, *AdvDTPBelegDat = nullptr;
    QLabel *lblinbetrieb = nullptr, *lblsumme = nullptr, *lblletztjahressu = nullptr, *lbljahressu = nullptr,
           *lblteilsutitel = nullptr, *lblteilsu = nullptr, *lbldebkredkto = nullptr;
    QLineEdit *EdBelegNr = nullptr, *EdVorgang = nullptr, *EdBetrag = nullptr, *EdKostenstelle = nullptr, *EdDebKred = nullptr,
              *EdAbschrDauer = nullptr, *EdLebensDauer = nullptr, *EdHHJahr = nullptr;
    QCheckBox* CB_VR = nullptr;
};

} // namespace playgrounds
