#pragma once
#include <QWidget>
#include <QVariant>
#include <QWidget>
#include <functional>

#include "core/DatumFeld_form.h"
#include "playgrounds/SPP_Objekte_2.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core { class FeldBindung; struct TDataModule01; struct WindowResult; }
namespace db { class Row; }

namespace playgrounds {

using core::DatumFeld;

// The page "Zusatz" of the object form: maker, model, article and serial number, warranty and
// commissioning, and the life cycle of the record (lock, removal, permanent removal, deletion). Its
// fields belong to the record and are saved with it; only the undo of a deletion writes at once.
class ZusatzSeite : public QWidget {
public:
    explicit ZusatzSeite(core::TDataModule01& dm, QWidget* parent = nullptr);

    void fuelle(const db::Row& satz);   // a VAKO010 row
    void leere();
    // The page's columns into e.felder, the permanent removal and the prepared record-card text.
    void eingabeIn(ObjektEingabe& e) const;
    void setzeBearbeitbar(bool ja);
    // Binds the page's text fields to their columns in the form's binding.
    void binde(core::FeldBindung& bindung);
    // The article form in pick mode (after its right check): a chosen article fills model, article
    // number and maker. Answers what the article form handed back (empty without a right).
    core::WindowResult artikelSuchen();

    std::function<void()> getippt;              // the user changed a field of the record
    std::function<bool()> inBearbeitung;        // the form's record is being changed
    std::function<void()> nachRueckgaengig;     // a deletion was undone: the form reads its lists again
    std::function<bool()> darfRueckgaengig;     // the user may undo a deletion now (right, browse state)

private:
    void baue();
    void sperreAufheben();
    void objektZurueck();
    void dauerhaftGeklickt();
    void rueckgaengig();
    void herstellerSuchen();
    void hinweisLoeschenFragen();
    void melde();
    bool bearbeitet() const { return inBearbeitung && inBearbeitung(); }
    bool istPlatz() const { return objektArt_ < 2; }

    core::TDataModule01& dm_;
    int lfdNr_ = 0, objektArt_ = 0;
    QString platzName_, objektName_, grundGespeichert_;
    QVariant loeDat_;
    bool dauerEntf_ = false;   // Dauer_Entf of the record as edited
    QString karteiText_;

    QLineEdit *EdHersteller = nullptr, *EdHerstellerNr = nullptr, *EdModellname = nullptr, *EdHArtNr = nullptr,
              *EdHSerNr = nullptr, *DBEd_SperrungText = nullptr, *DBEd_LoeschDat = nullptr;
    DatumFeld *AdvDBEd_Garantie = nullptr, *AdvDBEd_Inbetrieb = nullptr, *AdvDBEd_EntferntDat = nullptr,
              *AdvDBEd_Sperrung = nullptr;
    QLabel *lblerstaend = nullptr, *lblGarantie = nullptr, *lblArtNr = nullptr, *lblSerNr = nullptr;
    QCheckBox* CBDauer_Entf = nullptr;
    QPushButton *BtnSuchHersteller = nullptr, *BtnDelHersteller = nullptr, *BtnSuchArtNr = nullptr,
                *BtnDelGarantie = nullptr, *BtnDelInbetrieb = nullptr, *BtnObjektZurueck = nullptr,
                *BtnEntSperr = nullptr, *BtnEntLoe = nullptr;
};

} // namespace playgrounds
