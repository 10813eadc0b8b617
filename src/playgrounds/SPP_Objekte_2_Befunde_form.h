#pragma once
#include "playgrounds/ObjektSeite_form.h"
#include "playgrounds/SPP_Objekte_2_Befunde.h"

class QButtonGroup;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace core { class GridModel; struct TDataModule01; }

namespace playgrounds {

// The completion pop-up both pages show over their list (SGErledigung).
class ErledigungsPopup;

// The page "Befunde" (TSBefunde): the findings of the record shown, the finding editor and the citizen
// report form opened from them, and the pop-ups of recommendation and completion.
class BefundeSeite : public ObjektSeite {
public:
    BefundeSeite(core::TDataModule01& dm, QWidget* parent = nullptr);
    void zeige(const ObjektBezug& bezug) override;
    // The navigator's "Bürger": a citizen report for the record shown.
    void buerger();
    // "zum Befund wechseln" and the double click: the editor of the current finding.
    void zumBefund();
    const BefundAuswahl& auswahl() const { return auswahl_; }

private:
    void laden(int befund = 0);
    void auswahlGeklickt();
    void titelGeklickt(int spalte);
    void zeileGedrueckt(const QModelIndex& index);
    void zeileGewechselt();
    void oeffne(bool buergerBefehl);
    void versteckePopups();
    const db::Row* aktuelleZeile() const;

    core::TDataModule01& dm_;
    ObjektBezug bezug_;
    BefundAuswahl auswahl_;
    core::GridModel* modell_ = nullptr;
    QTableView* AdvTMSG020 = nullptr;
    QButtonGroup *RGBefundArt = nullptr, *RGStatus = nullptr;
    QPushButton* BtnBefund = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    ErledigungsPopup* SGErledigung = nullptr;
};

// The page "Aufgaben" (TSAufgaben): the tasks of the record shown and the task editor.
class AufgabenSeite : public ObjektSeite {
public:
    AufgabenSeite(core::TDataModule01& dm, QWidget* parent = nullptr);
    // Shows the tasks with the display choice "Alle".
    void zeige(const ObjektBezug& bezug) override;
    // "zu Aufgaben wechseln": the task editor on the current task (a new one on an empty list).
    void zuAufgaben();

private:
    void laden();
    void doppelklick();
    void verwalten(const db::Row* aufgabe);
    void zeileGedrueckt(const QModelIndex& index);

    core::TDataModule01& dm_;
    ObjektBezug bezug_;
    core::GridModel* modell_ = nullptr;
    QTableView* wwDBG040 = nullptr;
    QButtonGroup* RGSortAufgaben = nullptr;
    QPushButton* BtnAufgaben = nullptr;
    ErledigungsPopup* SGErledigung = nullptr;
};

} // namespace playgrounds
