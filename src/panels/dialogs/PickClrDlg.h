#pragma once
// CPickClrDlg: the preset-colour picker. The mouse's preset colours stand in one row of
// swatches; a click selects one (only one at a time, the first to start with). OK hands
// back the selected colour (red when none is), the close button nothing. Which colours and
// where they stand are the core's rules (PickColourRules).
#include <cstdint>
#include <string>
#include <vector>

#include "panels/dialogs/SkinDlg.h"

class CColorBtnDlg;

class CPickClrDlg : public CSkinDlg {
    Q_OBJECT
public:
    static constexpr const char* kBackground = "msg_nr.png";
    // Layout in client pixels.
    static QRect TitleRect() { return WinRect(12, 9, 300, 29); }

    // vColours: 0x00BBGGRR, at most 15 are shown. strTitle: empty for the default title.
    CPickClrDlg(QWidget* pParent, std::vector<uint32_t> vColours, std::string strTitle = {});

    // The selected swatch's colour, PICK_COLOUR_NONE when none is selected.
    uint32_t Colour() const;
    int Selected() const { return m_nSelected; }
    const std::string& Title() const { return m_strTitle; }
    int SwatchCount() const { return static_cast<int>(m_vSwatches.size()); }
    CColorBtnDlg* Swatch(int i) const;

protected:
    void BuildControls() override;
    void PaintOver(QPainter& p) override;
    void OnOk() override;
    bool event(QEvent* pEvent) override;

private:
    void Select(int nIndex);

    std::vector<uint32_t> m_vColours;
    std::string m_strTitle;
    std::vector<CColorBtnDlg*> m_vSwatches;
    int m_nSelected = -1;
};
