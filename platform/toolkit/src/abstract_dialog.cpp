#include "Trv.h"

IMPLEMENT_DYNAMIC(AbstractDialog, CDialog)

BEGIN_MESSAGE_MAP(AbstractDialog, CDialog)
END_MESSAGE_MAP()

AbstractDialog::AbstractDialog(UINT template_id, CWnd* parent) : CDialog(template_id, parent) {}
AbstractDialog::~AbstractDialog() = default;

BOOL AbstractDialog::OnInitDialog() { return CDialog::OnInitDialog(); }
