// The label fonts: sized with the window, the system's DPI divided out.
#include "core/font_size.h"
#include "core/texts.h"
#include "mainwnd/KarovexDlg.h"

BOOL CKarovexDlg::SetupFonts()
{
    const struct
    {
        CFont* pFont;
        const char* pszFace;
        int32_t nTenths;
        std::initializer_list<CTransparentStatic*> labels;
    } fonts[] = {
        {&m_fontStatus, kTxtFaceStatus, 200, {&m_lblReaderState, &m_lblMessage}},
        {&m_fontName, kTxtFaceDetail, 130, {&m_lblName}},
        {&m_fontDetail,
         kTxtFaceDetail,
         110,
         {&m_lblSex, &m_lblNation, &m_lblBirthYear, &m_lblBirthMonth, &m_lblBirthDay, &m_lblAddress}},
        {&m_fontDetail2, kTxtFaceDetail, 110, {&m_lblAddress, &m_lblIssuer, &m_lblValidity}},
        {&m_fontIdNumber, kFaceIdNumber, 130, {&m_lblIdNumber}},
    };
    for (const auto& f : fonts)
    {
        f.pFont->DeleteObject();
        // A font that cannot be made is handed over as null: the system font.
        f.pFont->CreatePointFont(ScaledPointTenths(m_dScale, f.nTenths, m_dDpiScale), f.pszFace);
        for (CTransparentStatic* pLabel : f.labels)
            pLabel->SetFont(f.pFont, TRUE);
    }
    return TRUE;
}
