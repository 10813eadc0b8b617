/*
 * Runs the billing panel of the record card: the list of positions, the input fields, a floating
 * box with text lines, and the re-billing of old invoices. A filter fills the list; a row opened
 * from it passes through `setEingabe` into the fields, and `eingabe` collects them again for
 * `positionSpeichern`. `current_` decides between a new position (0) and an opened one, and
 * `gelesen_` and `bindung_` must belong to that same position. After a save, delete or discard the
 * input is reset, and a re-billing run, marked by `altNeu_`, puts its next ticked line there. Much
 * of the code relies on Qt telling user edits from values set by program.
 */
#include "contacts/VAKO_Kartei_Fakt_form.h"

#include "core/FeldBindung_form.h"
#include "contacts/VAKO_Kartei_model.h"

#include "core/DataModule.h"
#include "core/a_VAKO_Lookups.h"
#include "core/a_univ_rout.h"
#include "platform/MessageService.h"
#include "report/Format.h"
#include "platform/DateText.h"

#include <QApplication>
#include <QTextDocument>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

using platform::Decimal;
using platform::MessageService;

namespace contacts {

namespace {

// Only the first character counts, and an empty status is treated like a blank. The default is an
// invalid QColor, meaning no colour of its own.
QColor statusFarbe(const QString& status) {
    switch (status.isEmpty() ? ' ' : status.at(0).toLatin1()) {
    case 'A': return QColor(0, 0, 255);
    case 'L': return QColor(0, 128, 0);
    case 'S': return QColor(128, 128, 128);
    case 'T': return QColor(255, 0, 0);
    case 'X': return QColor(128, 0, 128);
    default: return {};
    }
}

// Both roles are set so that one helper serves a line edit, which is filled with Base, and a check
// box, which stands on Window.
void setzeFarbe(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

// True when the focus went to one of the listed widgets or to a child of one. Null entries are
// skipped, so a guarded pointer whose widget is gone may be passed. With no focus widget the
// answer is false and the caller's check runs.
bool darfIgnoriertWerden(QWidget* fokus, const QList<QWidget*>& ausnahmen) {
    for (QWidget* w : ausnahmen)
        if (fokus && w && (fokus == w || w->isAncestorOf(fokus))) return true;
    return false;
}

// Leaving a field means the user moved on, not that a message box or another window came up.
bool verlassen(QEvent* e) {
    if (e->type() != QEvent::FocusOut) return false;
    // The cast relies on the type test above: a FocusOut event is a QFocusEvent.
    const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

} // namespace

// Places the box beside the click and inside the window. Example: click (700, 500), size 420x300,
// window 1000x700: x starts at 712, but 712 + 420 passes 1000, so it becomes 700 - 12 - 420 = 268;
// y is clamped from 500 to 400.
QRect zTextGeometrie(const QPoint& klick, const QSize& groesse, const QSize& fenster) {
    // Cutting the height to the window first keeps the upper bound of the clamp below from going
    // negative; `std::clamp` needs low <= high.
    const int h = std::min(groesse.height(), fenster.height());
    const int w = std::min(groesse.width(), fenster.width());
    int x = klick.x() + 12;
    if (x + w > fenster.width()) x = std::max(0, klick.x() - 12 - w);   // no room on the right: to the left
    const int y = std::clamp(klick.y(), 0, fenster.height() - h);
    return {x, y, w, h};
}

// Order matters: the builders create the widgets, `connectInput` wires them, and `resetInput` then
// fills them. The panel itself is hidden; its two boxes are handed out by `grid` and `input`.
KarteiFaktPanel::KarteiFaktPanel(core::TDataModule01& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("KarteiFaktPanel"));
    hide();
    gridBox_ = buildGrid();
    inputBox_ = buildInput();
    gridBox_->setParent(this);
    inputBox_->setParent(this);
    connectInput();
    const QColor basis = view_->palette().color(QPalette::Base);
    // The base colour is captured by value, so a later palette change of the view does not reach
    // the bands.
    model_->setStyleHook([this, basis](const db::Row& r, int zeile, int spalte) {
        core::GridStyle st;
        st.foreground = statusFarbe(r.str(QStringLiteral("Status")));
        st.background = bandFarbe(basis, model_->band(zeile), zeile);
        st.bold = spalte == 0 && model_->bandStart(zeile);   // the date heads its band
        return st;
    });
    resetInput(true);
}

QWidget* KarteiFaktPanel::grid() { return gridBox_; }
QWidget* KarteiFaktPanel::input() { return inputBox_; }
db::Rows KarteiFaktPanel::rows() const { return model_->allRows(); }
int KarteiFaktPanel::anzahl() const { return model_->rowCount(); }

void KarteiFaktPanel::connectInput() {
    // in the card, opening over typed input asks first
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        const int lfdNr = model_->row(i.row()).toInt(QStringLiteral("LfdNr"));
        // With a receiver connected the panel only asks and leaves the opening to it; with none it
        // opens the position at once.
        if (isSignalConnected(QMetaMethod::fromSignal(&KarteiFaktPanel::oeffnenAngefordert))) emit oeffnenAngefordert(lfdNr);
        else oeffnen(lfdNr);
    });
    // For a scroll area the requested point is in viewport coordinates, so both `indexAt` and the
    // mapping to the screen use the viewport's system.
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex i = view_->indexAt(p);
        if (i.isValid())
            zeigeTexte(model_->row(i.row()).toInt(QStringLiteral("LfdNr")), view_->viewport()->mapToGlobal(p));
    });
    connect(btnSpeichern_, &QPushButton::clicked, this, &KarteiFaktPanel::speichern);
    connect(btnLoeschen_, &QPushButton::clicked, this, &KarteiFaktPanel::loeschen);
    // in the card, discarding asks first when something was typed
    connect(btnVerwerfen_, &QPushButton::clicked, this, [this] {
        if (isSignalConnected(QMetaMethod::fromSignal(&KarteiFaktPanel::verwerfenAngefordert))) emit verwerfenAngefordert();
        else verwerfen();
    });
    // `textEdited` comes only from the user's typing, not from `setText`. That is why filling the
    // fields in `setEingabe` or `resetInput` does not count as typed input; `textChanged` here
    // would break this.
    for (QLineEdit* e : {edLDat_, edArtikel_, edBetrag_, edAnzahl_, edFaktor_, edMWSt_, edMANr_, edAtrNr_, edReNr_})
        connect(e, &QLineEdit::textEdited, this, &KarteiFaktPanel::getippt);
    for (QCheckBox* b : {cbZText_, cbBrutto_}) connect(b, &QCheckBox::clicked, this, &KarteiFaktPanel::getippt);
    connect(cbStatus_, &QComboBox::activated, this, &KarteiFaktPanel::getippt);
    // filling the text lines keeps no undo step, so an undo step is the user's edit
    connect(mVarText_->document(), &QTextDocument::undoCommandAdded, this, &KarteiFaktPanel::getippt);
    connect(btnAlt2Neu_, &QPushButton::clicked, this, &KarteiFaktPanel::altNeuStarten);
    connect(btnOkAlt2Neu_, &QPushButton::clicked, this, &KarteiFaktPanel::altNeuUebernehmen);
    connect(btnCancelAlt2Neu_, &QPushButton::clicked, this, &KarteiFaktPanel::altNeuAbbrechen);
    connect(cbReNrAlt2Neu_, &QComboBox::activated, this, &KarteiFaktPanel::altNeuRechnungWaehlen);

    connect(edArtikel_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            // `setText` moves the cursor to the end, so the position is put back; otherwise typing
            // in the middle of a number would jump. It emits no `textEdited`, so this handler does
            // not call itself.
            const int pos = edArtikel_->cursorPosition();
            edArtikel_->setText(t.toUpper());
            edArtikel_->setCursorPosition(pos);
        }
        if (t.trimmed().isEmpty()) {
            // the article is typed anew: the rest of the input, and the position opened, stay
            lblArtKText_->clear();
            lblArtLText_->clear();
            pickList_->hide();
            return;
        }
        // While typing, the search goes by prefix. Price and rate are preset only for a new
        // position; an opened one keeps its own.
        artikelPruefung(false, current_ == 0);
    });
    connect(edArtikel_, &QLineEdit::editingFinished, this, [this] {
        QWidget* fokus = QApplication::focusWidget();
        // Going to discard, to the pick list or back to the grid is no finished entry, so no
        // search may replace fields or open the list then.
        if (darfIgnoriertWerden(fokus, {btnVerwerfen_, pickList_, view_})) return;
        if (edArtikel_->text().trimmed().isEmpty()) {
            zeigePickliste(QString());
            return;
        }
        // Leaving needs the exact number: by prefix, "A1" would also find "A10" and would not be
        // unique.
        const ArtikelPruefung p = artikelPruefen(dm_, edArtikel_->text(), true);
        artikelAnzeigen(p, current_ == 0);
        if (p.anzahl == 0) zeigePickliste(edArtikel_->text().trimmed());
    });
    connect(pickList_, &QListView::activated, this, [this](const QModelIndex& i) {
        if (i.isValid()) artikelWaehlen(artikel_->row(i.row()).str(QStringLiteral("ArtNr")));
    });
    connect(edFaktor_, &QLineEdit::editingFinished, this, [this] {
        if (const QString h = faktorHinweis(edFaktor_->text()); !h.isEmpty()) MessageService::warning(h);
    });
    connect(edMWSt_, &QLineEdit::editingFinished, this, &KarteiFaktPanel::mwstPruefen);
    connect(edMANr_, &QLineEdit::textEdited, this, &KarteiFaktPanel::staffPruefen);
    // No message while the number is still being typed; `eventFilter` repeats the check with a
    // message when the field is left.
    connect(edAtrNr_, &QLineEdit::textEdited, this, [this] { atrPruefen(false); });
    connect(edLDat_, &QLineEdit::editingFinished, this, [this] {
        QString t = edLDat_->text().trimmed();
        bool ok = false;
        int start = 0, len = 0;
        // The text goes back to the field only when it was read as a date. An empty or unreadable
        // entry stays as typed.
        if (!t.isEmpty() && core::GesamtPlausiDatum(t, ok, start, len, false) && ok) edLDat_->setText(t);
    });
    connect(edAnzahl_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!t.trimmed().isEmpty()) btnSpeichern_->setDefault(true);
    });
    connect(cbBrutto_, &QCheckBox::toggled, this, &KarteiFaktPanel::bruttoFarbe);
    // `toggled` also fires for `setChecked`, so ticking the box from code opens the text box and
    // moves the focus. It fires only on a real change, which is why some callers show or hide the
    // box themselves.
    connect(cbZText_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) {
            pZText_->hide();
            return;
        }
        zeigeZTextOberhalb();
        mVarText_->setFocus();
    });
    connect(cbStatus_, &QComboBox::activated, this, [this](int i) {
        cbStatus_->setEditText(faktStatusText(faktStatusAusEintrag(cbStatus_->itemText(i))));
    });
    // Only these five fields reach `eventFilter`; a new branch there for another field needs that
    // field in this list.
    for (QWidget* w : {edArtikel_, edBetrag_, edLDat_, edMANr_, edAtrNr_}) w->installEventFilter(this);
}

// Adds to the fields' own handling and consumes nothing: each event goes on to the base class. The
// order check hangs on FocusOut rather than `editingFinished`, because `verlassen` needs the focus
// reason.
bool KarteiFaktPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == edMANr_) emit pickRequested(FaktPick::Personal, edMANr_, QString());
        else if (watched == edAtrNr_ && !edAtrNr_->text().trimmed().isEmpty()) emit pickRequested(FaktPick::Auftrag, edAtrNr_, QString());
    } else if (watched == edAtrNr_ && verlassen(event)) {
        if (!darfIgnoriertWerden(QApplication::focusWidget(), {btnVerwerfen_, pickList_, externePickliste_.data()})) {
            if (edAtrNr_->text().trimmed().isEmpty()) lblAtrBez_->clear();
            // With `true` a rejected order brings a message and the focus back to the field.
            atrPruefen(true);
        }
    } else if (event->type() == QEvent::FocusIn && watched == edMANr_) {
        // The staff field must be tested before the general FocusIn branch, which would otherwise
        // take the event and do nothing for it.
        staffPruefen();
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == edArtikel_) {
            // An empty service date becomes today before the article search, because the VAT rate
            // preset with an article is looked up by that date.
            if (edLDat_->text().trimmed().isEmpty()) setDatum(QDate::currentDate());
            if (!edArtikel_->text().trimmed().isEmpty()) artikelPruefung(false, current_ == 0);
        } else if (watched == edBetrag_) {
            pickList_->hide();
            if (externePickliste_) externePickliste_->hide();
        } else if (watched == edLDat_ && edArtikel_->text().trimmed().isEmpty()) {
            pZText_->hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- list ----------------------------------------------------------------------------------------

void KarteiFaktPanel::setFilter(const FaktFilter& f) {
    filter_ = f;
    reload();
}

void KarteiFaktPanel::reload() {
    // The earlier query is copied before `setQuery` is tried, so it can be run again after a
    // failure. On the first load its SQL is empty and there is nothing to go back to.
    const core::GridQuery vorher = model_->query();
    if (!model_->setQuery(faktAbfrage(dm_, filter_)) && !vorher.sql.isEmpty())
        model_->setQuery(vorher);   // a failed query keeps the last content
    fillGrid();
}

void KarteiFaktPanel::fillGrid() {
    countLabel_->setText(QStringLiteral("Anzahl: %1").arg(model_->rowCount()));
    // The list runs in service-date order, so the last row is the latest entry; it is selected and
    // scrolled into view.
    if (model_->rowCount() > 0) view_->selectRow(model_->rowCount() - 1);
    view_->scrollToBottom();
}

// ---- input ---------------------------------------------------------------------------------------

void KarteiFaktPanel::setDatum(const QDate& d) {
    edLDat_->setText(platform::dateText(d));
}

// Gives an invalid QDate for an empty or unreadable field, so callers have to test `isValid` where
// a real date matters.
QDate KarteiFaktPanel::datum() const {
    QString t = edLDat_->text().trimmed();
    bool ok = false;
    int start = 0, len = 0;
    if (t.isEmpty() || !core::GesamtPlausiDatum(t, ok, start, len, false) || !ok) return {};
    return platform::dateFromText(t);
}

void KarteiFaktPanel::setRememberedDate(const QDate& d) { remDate_ = d; }

void KarteiFaktPanel::setRememberedStaff(int lfdNr005, const QString& name) {
    remStaff_ = lfdNr005;
    remStaffName_ = name;
}

void KarteiFaktPanel::setRememberedOrder(const QString& atrNr, const QString& bezeichnung) {
    // An empty order number is kept as "0", the value that stands for no order in the input.
    remAtrNr_ = atrNr.trimmed().isEmpty() ? QStringLiteral("0") : atrNr.trimmed();
    remAtrBez_ = bezeichnung;
}

// Returns the input to a new, empty position. With `presets` the remembered staff and order are
// filled in, as after a save; without it staff is cleared and the order becomes "0", as after a
// delete or discard. The remembered date is set either way.
void KarteiFaktPanel::resetInput(bool presets) {
    btnLoeschen_->setEnabled(false);
    btnSpeichern_->setEnabled(false);
    // These three go together: the key, the row as read and the field binding describe one
    // position. Leaving one behind would mix the next entry with the old row.
    current_ = 0;
    gelesen_ = {};
    bindung_.gelesen({});
    setDatum(remDate_);
    if (presets) {
        staff_ = remStaff_;
        edMANr_->setText(maPersNr(picklisten_, remStaff_));
        lblMAName_->setText(remStaffName_);
        edAtrNr_->setText(remAtrNr_);
        lblAtrBez_->setText(remAtrBez_);
    } else {
        staff_ = 0;
        edMANr_->clear();
        lblMAName_->clear();
        edAtrNr_->setText(QStringLiteral("0"));
        lblAtrBez_->clear();
    }
    for (QLineEdit* e : {edArtikel_, edBetrag_, edAnzahl_, edReNr_}) e->clear();
    // Forgetting the preset article lets the same number, typed again for the next position, bring
    // its price and texts once more.
    vorbelegt_.clear();
    lblArtKText_->clear();
    lblArtLText_->clear();
    cbZText_->setChecked(false);
    cbBrutto_->setChecked(false);
    bruttoFarbe();
    setzeFarbe(edMWSt_, palette().color(QPalette::Base));
    edMWSt_->setText(mwstSatz(dm_, remDate_.isValid() ? remDate_ : QDate::currentDate(), QString()).toGerman(2));
    edFaktor_->setText(QStringLiteral("1,0"));
    // No item and an empty edit text: `faktStatusAusEintrag` turns this into " ", the open status.
    cbStatus_->setCurrentIndex(-1);
    cbStatus_->setEditText(QString());
    lblAbNr_->setText(QStringLiteral("AB-Nr:"));
    lblReNr_->setText(QStringLiteral("ReNr:"));
    lblLsNr_->setText(QStringLiteral("LS-Nr:"));
    lblAngNr_->setText(QStringLiteral("ANG-Nr:"));
    mVarText_->clear();
    pZText_->hide();
    pickList_->hide();
}

FaktEingabe KarteiFaktPanel::eingabe() const {
    FaktEingabe e;
    e.lfdNr = current_;
    e.lfdNr001 = filter_.lfdNr001;
    e.lfdNr005 = staff_;
    e.lDat = datum();
    e.artNr = edArtikel_->text();
    e.artText = lblArtKText_->text();
    e.betrag = edBetrag_->text();
    e.anzahl = edAnzahl_->text();
    e.faktor = edFaktor_->text();
    e.mwst = edMWSt_->text();
    e.brutto = cbBrutto_->isChecked();
    // Read from the edit text, not the index, because `setEingabe` sets only the text of the box.
    e.status = faktStatusAusEintrag(cbStatus_->currentText());
    e.reNr = edReNr_->text();
    e.atrNr = edAtrNr_->text();
    e.zText = cbZText_->isChecked();
    const QString text = core::memoText(mVarText_);
    // Splitting an empty string would give one empty line, so an empty memo must leave the list
    // empty.
    if (!text.isEmpty()) e.textZeilen = text.split(QLatin1Char('\n'));
    // Only an opened position carries what was read. For a new one both stay empty, which makes
    // the save write every field.
    if (current_) {
        e.gelesen = gelesen_;
        e.wieGelesen = bindung_.wieBeimLesen();
    }
    return e;
}

void KarteiFaktPanel::setEingabe(const FaktEingabe& e) {
    current_ = e.lfdNr;
    gelesen_ = e.gelesen;
    // Example: with "A100" opened, entering the article field searches "A100" again;
    // `artikelAnzeigen` finds it equal to this value and leaves the stored price alone.
    vorbelegt_ = e.artNr.trimmed();   // the stored price and texts are the position's
    setDatum(e.lDat);
    edArtikel_->setText(e.artNr);
    lblArtKText_->setText(e.artText);
    cbBrutto_->setChecked(e.brutto);
    // Called directly because `toggled` stays silent when the check box already had this state.
    bruttoFarbe();
    edBetrag_->setText(e.betrag);
    edAnzahl_->setText(e.anzahl);
    edFaktor_->setText(e.faktor);
    edMWSt_->setText(e.mwst);
    cbStatus_->setEditText(faktStatusText(e.status));
    edReNr_->setText(e.reNr);
    edAtrNr_->setText(e.atrNr);
    staff_ = e.lfdNr005;
    edMANr_->setText(maPersNr(picklisten_, e.lfdNr005));
    lblMAName_->setText(e.lfdNr005 ? core::Lies_MA(dm_, QString(), e.lfdNr005) : QString());
    // The lines are in the memo before the check box is set, since ticking it shows the box at
    // once.
    mVarText_->setPlainText(e.textZeilen.join(QLatin1Char('\n')));
    cbZText_->setChecked(e.zText);
    // If the check box was already off, no signal comes, and a box opened by `zeigeTexte` would
    // stay on screen.
    if (!e.zText) pZText_->hide();
    // Bound after the fields are filled, so that "unchanged" is measured against what they show
    // for this row, not for the one before.
    bindung_.gelesen(e.gelesen.satz);
    btnLoeschen_->setEnabled(current_ != 0);
    btnSpeichern_->setEnabled(darfSchreiben_);
}

// Returns false and leaves the input untouched when the position cannot be read.
bool KarteiFaktPanel::oeffnen(int lfdNr) {
    const auto row = faktPosition(dm_, lfdNr);
    if (!row) return false;
    const FaktEingabe e = eingabeAus(dm_, *row);
    setEingabe(e);
    altVorbereitet_ = -1;   // a prepared position stays checked: the run comes back to it
    if (!row->str(QStringLiteral("PersNr")).isEmpty()) remStaff_ = e.lfdNr005;
    remAtrNr_ = e.atrNr.trimmed();
    // A number of 0 is shown as nothing: ReNr 0 gives "ReNr: ", 4711 gives "ReNr: 4711".
    const auto nummer = [&](const char* f) {
        const qint64 n = row->toLongLong(QLatin1String(f));
        return n ? QString::number(n) : QString();
    };
    const bool business = dm_.DBName == QLatin1String("VEREIN_001") || dm_.DBName == QLatin1String("VAKO_001");
    if (business) lblAngNr_->setText(QStringLiteral("ANG-Nr: ") + nummer("AngNr"));
    lblLsNr_->setText(QStringLiteral("LS-Nr: ") + nummer("LSNr"));
    lblReNr_->setText(QStringLiteral("ReNr: ") + nummer("ReNr"));
    lblAbNr_->setText(QStringLiteral("AB-Nr: ") + nummer("ABNr"));
    if (e.zText) artikelAnzeigen(artikelPruefen(dm_, e.artNr, true), false);
    // `artikelAnzeigen` has just put the article's present text, or the notice for an unknown one,
    // into this label; the position's own text has to be restored after it.
    lblArtKText_->setText(e.artText);
    return true;
}

// Shows a position's text lines beside the click without opening it: `current_` stays as it is,
// and `nurTexte` keeps the article labels of the input unchanged. A position without ZText only
// closes the box.
void KarteiFaktPanel::zeigeTexte(int lfdNr, const QPoint& klick) {
    const auto row = faktPosition(dm_, lfdNr);
    if (!row || row->str(QStringLiteral("ZText")).trimmed().isEmpty()) {
        pZText_->hide();
        return;
    }
    artikelAnzeigen(artikelPruefen(dm_, row->str(QStringLiteral("ArtNr")), true), false, true);
    const QStringList zeilen = textZeilenLesen(dm_, filter_.lfdNr001, lfdNr);
    mVarText_->setPlainText(zeilen.join(QLatin1Char('\n')));
    QWidget* fenster = inputBox_->window();
    // the memo is as tall as the lines need, as far as the window allows
    const auto memoHoehe = [this](int n) {
        return n * mVarText_->fontMetrics().lineSpacing() + 2 * mVarText_->frameWidth() +
               2 * int(mVarText_->document()->documentMargin()) + 2;
    };
    // A known memo height is set first, so that subtracting it from the size hint gives the height
    // of everything else in the box. The layout is invalidated so that the hint is computed anew.
    mVarText_->setFixedHeight(memoHoehe(2));
    pZText_->layout()->invalidate();
    const int rest = pZText_->sizeHint().height() - memoHoehe(2);
    // At least two lines, then fewer until the box fits. With the sizes above, 100 pixels for the
    // rest and a window of 300, 20 lines shrink to 11: 100 + 188 = 288, while 12 would need 304.
    int n = std::max<int>(2, int(zeilen.size()));
    while (n > 2 && rest + memoHoehe(n) > fenster->height()) --n;
    mVarText_->setFixedHeight(memoHoehe(n));
    pZText_->layout()->invalidate();
    const QSize groesse(std::max(420, pZText_->sizeHint().width()), pZText_->sizeHint().height());
    zeigeZText(zTextGeometrie(fenster->mapFromGlobal(klick), groesse, fenster->size()));
}

void KarteiFaktPanel::zeigeZTextOberhalb() {
    // Lifts the fixed height `zeigeTexte` may have left on the memo; otherwise the box would keep
    // the size of the last position looked at.
    mVarText_->setMinimumHeight(80);
    mVarText_->setMaximumHeight(QWIDGETSIZE_MAX);
    pZText_->layout()->invalidate();
    QWidget* fenster = inputBox_->window();
    const QPoint oben = inputBox_->mapTo(fenster, QPoint(0, 0));
    // As tall as the room above the input, but allowed 120 even when there is less. With the input
    // at y = 50 and a hint of 200, the height is 120, the top is 0, and the box covers 70 pixels
    // of the input.
    const int h = std::min(pZText_->sizeHint().height(), std::max(oben.y(), 120));
    zeigeZText(QRect(oben.x(), std::max(0, oben.y() - h), std::min(inputBox_->width(), 760), h));
}

void KarteiFaktPanel::zeigeZText(const QRect& geometrie) {
    QWidget* fenster = inputBox_->window();
    // Must come before the geometry, which is in window coordinates. `setParent` also hides the
    // widget, so `show` has to follow.
    if (pZText_->parentWidget() != fenster) pZText_->setParent(fenster);   // floats over the grids
    pZText_->setGeometry(geometrie);
    pZText_->show();
    pZText_->raise();
}

// ---- article -------------------------------------------------------------------------------------

void KarteiFaktPanel::artikelPruefung(bool exakt, bool preis) {
    const ArtikelPruefung p = artikelPruefen(dm_, edArtikel_->text(), exakt);
    artikelAnzeigen(p, preis);
    // The list opens only for a new position whose number is not itself the first hit. Typing "A1"
    // with "A10" as the first row opens it; with an article "A1" in front it stays closed.
    if (preis && !p.rows.isEmpty() &&
        p.rows.front().str(QStringLiteral("ArtNr")).trimmed().compare(edArtikel_->text().trimmed(), Qt::CaseInsensitive) != 0)
        zeigePickliste(edArtikel_->text().trimmed());
}

// Has three outcomes: one article fills the texts and, with `preis`, the price, rate and text
// lines; several clear what an earlier article left; no row at all puts a notice in place of the
// text. `nurTexte` spares the input's labels.
void KarteiFaktPanel::artikelAnzeigen(const ArtikelPruefung& p, bool preis, bool nurTexte) {
    // the presets come with a newly chosen article: the same one again (the field entered or left anew)
    // keeps what the user typed over them
    const bool gleich = !vorbelegt_.isEmpty() && edArtikel_->text().trimmed().compare(vorbelegt_, Qt::CaseInsensitive) == 0;
    if (gleich) preis = false;
    if (const db::Row* a = p.artikel()) {
        if (!nurTexte) {
            lblArtKText_->setText(a->str(QStringLiteral("Text")));
            lblArtLText_->setText(a->str(QStringLiteral("Langtext")));
        }
        lblZTextKopf_->setText(QStringLiteral("Position: ") + a->str(QStringLiteral("Text")));
        mFixText_->setPlainText(a->str(QStringLiteral("Langtext")));
        if (preis) {
            vorbelegt_ = a->str(QStringLiteral("ArtNr")).trimmed();
            // The thousands dots are removed for editing: "1.234,50" becomes "1234,50". The
            // decimal sign is the comma, so the value stays the same.
            edBetrag_->setText(Decimal::fromDb(a->value(QStringLiteral("VK")), 2).toGerman(2).remove(QLatin1Char('.')));
            edMWSt_->setText(mwstSatz(dm_, datum(), a->str(QStringLiteral("USTKz"))).toGerman(2));
            const QString lang2 = a->str(QStringLiteral("LangText2"));
            mVarText_->setPlainText(lang2);
            cbZText_->setChecked(!lang2.isEmpty());
        }
        pickList_->hide();
    } else if (p.anzahl > 1 && !gleich) {
        // The typed number is now the start of several articles, so presets of the former one must
        // not remain beside it. Clearing `vorbelegt_` lets the next unique hit fill them again.
        vorbelegt_.clear();
        for (QLabel* l : {lblArtKText_, lblArtLText_, lblZTextKopf_}) l->clear();
        edBetrag_->clear();
        edMWSt_->clear();
        mFixText_->clear();
        mVarText_->clear();
        cbZText_->setChecked(false);
    }
    if (p.anzahl > 0) btnSpeichern_->setEnabled(darfSchreiben_);
    // "Speichern" waits for an article: an unknown one says so where its text would stand
    if (p.rows.isEmpty() && !edArtikel_->text().trimmed().isEmpty() && !nurTexte) {
        lblArtKText_->setText(unbekannterArtikel(edArtikel_->text().trimmed()));
        lblArtLText_->clear();
    }
}

// An empty prefix becomes "%", the SQL wildcard, and so lists all articles. The list shows only
// when it has rows.
void KarteiFaktPanel::zeigePickliste(const QString& prefix) {
    artikel_->setQuery(artikelAbfrage(dm_, prefix.isEmpty() ? QStringLiteral("%") : prefix, false));   // unreadable: empty, hidden
    pickList_->setVisible(artikel_->rowCount() > 0);
}

void KarteiFaktPanel::artikelWaehlen(const QString& artNr) {
    edArtikel_->setText(artNr);
    // Searched exactly, because the chosen number may also be the beginning of others and would
    // then not be unique.
    const ArtikelPruefung p = artikelPruefen(dm_, artNr, true);
    artikelAnzeigen(p, true);
    // Needed when the check box was already ticked before the choice: it then sends no `toggled`
    // to open the box.
    if (p.eindeutig() && cbZText_->isChecked()) zeigeZTextOberhalb();
    pickList_->hide();
    edMANr_->setFocus();
}

// ---- other fields --------------------------------------------------------------------------------

void KarteiFaktPanel::mwstPruefen() {
    const QString h = mwstHinweis(dm_, datum(), edMWSt_->text());
    setzeFarbe(edMWSt_, h.isEmpty() ? palette().color(QPalette::Base) : QColor(Qt::red));
    if (!h.isEmpty()) MessageService::warning(h);
}

void KarteiFaktPanel::staffPruefen() {
    const QString t = edMANr_->text().trimmed();
    bool ok = false;
    const int nr = t.toInt(&ok);
    staff_ = ok ? nr : 0;
    if (t.isEmpty()) {
        lblMAName_->clear();
        return;
    }
    // A database error counts as "not found". This runs at each keystroke, so it asks for the
    // staff list with the typed text instead of raising a message.
    std::optional<MaTreffer> ma;
    try {
        ma = maSuchen(picklisten_, t);
    } catch (const db::DbError&) {
    }
    if (ma) {
        staff_ = ma->lfdNr005;
        lblMAName_->setText(ma->name);
        if (externePickliste_) externePickliste_->hide();
        return;
    }
    lblMAName_->clear();
    emit pickRequested(FaktPick::Personal, edMANr_, t);
}

bool KarteiFaktPanel::atrPruefen(bool meldung) {
    const QString t = edAtrNr_->text().trimmed();
    if (t == QLatin1String("0")) lblAtrBez_->setText(kOhneAuftragsbezug);
    if (auftragAkzeptiert(dm_, filter_.lfdNr001, t)) {
        if (externePickliste_) externePickliste_->hide();
        return true;
    }
    if (meldung) MessageService::error(kAuftragFehlt);
    emit pickRequested(FaktPick::Auftrag, edAtrNr_, QString());
    if (meldung) edAtrNr_->setFocus();
    return false;
}

// Sets key, number and name together. `setText` does not trigger `staffPruefen`, so the key given
// here is not looked up again.
void KarteiFaktPanel::setStaffFeld(int lfdNr005, const QString& persNr, const QString& name) {
    staff_ = lfdNr005;
    edMANr_->setText(persNr);
    lblMAName_->setText(name);
}

void KarteiFaktPanel::setAuftragFeld(const QString& atrNr, const QString& bezeichnung) {
    edAtrNr_->setText(atrNr);
    lblAtrBez_->setText(bezeichnung);
}

void KarteiFaktPanel::bruttoFarbe() {
    setzeFarbe(cbBrutto_, cbBrutto_->isChecked() ? QColor(255, 255, 0) : QColor(237, 251, 183));
}

// ---- save and delete -----------------------------------------------------------------------------

void KarteiFaktPanel::speichern() {
    // The input is collected once, so the check, the save and the remembered date all use the same
    // values.
    const FaktEingabe e = eingabe();
    if (!e.mwst.trimmed().isEmpty() && e.lDat.isValid()) mwstPruefen();
    const FaktErgebnis r = positionSpeichern(dm_, e);
    if (!r.ok()) {
        MessageService::error(r.message);
        // Maps the column a refused save names to its field. With any other name, or none, the
        // focus stays where it is.
        const std::pair<const char*, QLineEdit*> fokus[] = {{"LDat", edLDat_},     {"ArtNr", edArtikel_},
                                                            {"Betrag", edBetrag_}, {"Anzahl", edAnzahl_},
                                                            {"Faktor", edFaktor_}, {"Steuer", edMWSt_},
                                                            {"ReNr", edReNr_}};
        for (const auto& [spalte, f] : fokus)
            if (r.field == QLatin1String(spalte)) f->setFocus();
        return;
    }
    // Stored before `resetInput`, which fills the date from it: the next position starts on the
    // date just saved.
    remDate_ = e.lDat;
    emit rememberedDateChanged(remDate_);
    resetInput(true);
    reload();
    emit changed();
    edLDat_->setFocus();
    // In a run the saved line is unticked first; otherwise `altNeuNaechste` would find it again
    // and prepare it a second time.
    if (altNeu_) {
        altNeuErledigt();
        altNeuNaechste();
    }
}

void KarteiFaktPanel::loeschen() {
    if (!current_) return;
    if (!MessageService::confirmDestructive(faktLoeschFrage(eingabe()))) return;
    const FaktErgebnis r = positionLoeschen(dm_, current_);
    if (r.ok())
        MessageService::information(r.message);
    else
        MessageService::error(r.message);
    // A refusal leaves the position open in the input.
    if (r.isRefused()) return;
    reload();
    resetInput(false);
    emit changed();
    if (altNeu_) altNeuNaechste();   // back to the run's position
}

void KarteiFaktPanel::verwerfen() {
    resetInput(false);
    // Discarding during a run skips the prepared line. If another position was opened meanwhile,
    // no line is marked as prepared, nothing is unticked, and the run returns to its line.
    if (altNeu_) {
        altNeuErledigt();
        altNeuNaechste();
    }
}

// ---- re-billing ----------------------------------------------------------------------------------

void KarteiFaktPanel::altNeuStarten() {
    clbAlt2Neu_->clear();
    altZeilen_.clear();
    altVorbereitet_ = -1;
    cbReNrAlt2Neu_->clear();
    edDatumAlt2Neu_->setText(platform::dateText(QDate::currentDate()));
    for (const AltRechnung& r : altRechnungen(dm_, filter_.lfdNr001)) cbReNrAlt2Neu_->addItem(r.text());
    // No invoice is preselected: the positions are loaded by `activated`, which needs a choice by
    // the user.
    cbReNrAlt2Neu_->setCurrentIndex(-1);
    const bool da = cbReNrAlt2Neu_->count() > 0;
    btnOkAlt2Neu_->setEnabled(da);
    if (da) btnAlt2Neu_->setEnabled(false);
    pAlt2Neu_->show();
}

void KarteiFaktPanel::altNeuRechnungWaehlen(int index) {
    if (index < 0 || index >= cbReNrAlt2Neu_->count()) return;
    // Emits no `activated`, so this does not call the method again.
    cbReNrAlt2Neu_->setCurrentIndex(index);
    for (const db::Row& pos : altPositionen(dm_, filter_.lfdNr001, cbReNrAlt2Neu_->itemText(index))) {
        auto* item = new QListWidgetItem(altZeile(pos));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The item keeps the index its row is about to get in `altZeilen_`: the size before
        // appending, 0 for the first. `altNeuNaechste` finds the row by it.
        item->setData(Qt::UserRole, int(altZeilen_.size()));
        altZeilen_.append(pos);
        clbAlt2Neu_->addItem(item);
    }
    // A list item shows its check box only once a check state is set; the flag alone is not
    // enough.
    for (int i = 0; i < clbAlt2Neu_->count(); ++i) clbAlt2Neu_->item(i)->setCheckState(Qt::Unchecked);
}

void KarteiFaktPanel::altNeuUebernehmen() {
    btnOkAlt2Neu_->setEnabled(false);
    altNeu_ = true;
    altNeuNaechste();
}

void KarteiFaktPanel::altNeuNaechste() {
    QListWidgetItem* naechste = nullptr;
    for (int i = 0; i < clbAlt2Neu_->count() && !naechste; ++i)
        if (clbAlt2Neu_->item(i)->checkState() == Qt::Checked) naechste = clbAlt2Neu_->item(i);
    if (!naechste) {
        MessageService::information(altNeuFertig(clbAlt2Neu_->count(), cbReNrAlt2Neu_->currentText()));
        altNeu_ = false;
        altVorbereitet_ = -1;
        pAlt2Neu_->hide();
        btnAlt2Neu_->setEnabled(true);
        return;
    }
    // The date is read anew for each position, so the user can change it between two of them. An
    // unreadable one falls back to today.
    QString t = edDatumAlt2Neu_->text().trimmed();
    bool ok = false;
    int start = 0, len = 0;
    const QDate neuDat = core::GesamtPlausiDatum(t, ok, start, len, false) && ok
                             ? platform::dateFromText(t)
                             : QDate::currentDate();
    QString warnung;
    const FaktEingabe alt = altNachNeu(dm_, altZeilen_.at(naechste->data(Qt::UserRole).toInt()), filter_.lfdNr001, neuDat, &warnung);
    // Staff and order stay as the input holds them; the rest comes from the old position.
    current_ = 0;
    gelesen_ = {};
    // Without this, two successive lines with the same article would count as the same choice in
    // `artikelAnzeigen`, and the second would get no presets.
    vorbelegt_.clear();
    setDatum(alt.lDat);
    edArtikel_->setText(alt.artNr);
    // Has to run before the lines below: it fills price, rate and texts from the article, and the
    // values of the old position then replace them. A list price of 12,00 gives way to an old net
    // amount of 10,00.
    artikelAnzeigen(artikelPruefen(dm_, alt.artNr, true), true);
    lblArtKText_->setText(alt.artText);
    edMWSt_->setText(alt.mwst);
    mVarText_->setPlainText(alt.textZeilen.join(QLatin1Char('\n')));
    cbZText_->setChecked(alt.zText);
    edAnzahl_->setText(alt.anzahl);
    edBetrag_->setText(alt.betrag);
    // The old amount is net, so a gross mark left from the last entry has to go.
    cbBrutto_->setChecked(false);
    btnLoeschen_->setEnabled(false);
    btnSpeichern_->setEnabled(darfSchreiben_);
    pickList_->hide();
    if (!warnung.isEmpty()) MessageService::warning(warnung);
    // Remembers the line for `altNeuErledigt`; it stays ticked until its position is saved or
    // discarded.
    altVorbereitet_ = clbAlt2Neu_->row(naechste);
}

void KarteiFaktPanel::altNeuErledigt() {
    // `item` returns null for row -1, so nothing is unticked when no line is prepared.
    if (QListWidgetItem* i = clbAlt2Neu_->item(altVorbereitet_)) i->setCheckState(Qt::Unchecked);
    altVorbereitet_ = -1;
}

void KarteiFaktPanel::altNeuAbbrechen() {
    if (!MessageService::confirmDestructive(kAltNeuAbbrechen)) return;   // the lines still checked go
    // Ends the run but leaves the input alone: a prepared position stays there as an ordinary new
    // one, and saving it no longer moves on to a next line.
    altNeu_ = false;
    altVorbereitet_ = -1;
    pAlt2Neu_->hide();
    btnAlt2Neu_->setEnabled(true);
}

} // namespace contacts
