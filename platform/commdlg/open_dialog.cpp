/* open_dialog.cpp: GetOpenFileName, answered by the driver, giving the
 * selection in the form the caller asked for. */
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/user/user_core.h"

namespace {

/* The description and pattern texts of a filter: NUL-separated, ending in two NULs. */
std::vector<std::string> filter_texts(LPCSTR filter)
{
    std::vector<std::string> texts;
    if (!filter)
        return texts;
    // At most a few hundred pairs: a filter without its double NUL is not read past that.
    for (int guard = 0; *filter && guard < 512; ++guard) {
        texts.emplace_back(filter);
        filter += texts.back().size() + 1;
    }
    return texts;
}

std::string directory_of(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/* The selection as the caller receives it; false when the files are not in one directory. */
bool selection_text(const std::vector<std::string> &paths, bool explorer, std::string &text, UINT &first_name)
{
    if (paths.size() == 1) {
        text = paths[0];
        text.push_back('\0');
        first_name = static_cast<UINT>(directory_of(paths[0]) == "." ? 0 : paths[0].rfind('/') + 1);
        return true;
    }
    std::string directory = directory_of(paths[0]);
    for (const auto &p : paths)
        if (directory_of(p) != directory)
            return false;
    char separator = explorer ? '\0' : ' ';
    text = directory;
    text.push_back(separator);
    first_name = static_cast<UINT>(text.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        if (i > 0)
            text.push_back(separator);
        text += name_of(paths[i]);
    }
    text.push_back('\0');
    if (explorer)
        text.push_back('\0');
    return true;
}

BOOL get_open_file_name(OPENFILENAME *ofn)
{
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0)
        return FALSE;
    if (ofn->hwndOwner && !user_core::live(ofn->hwndOwner))
        return FALSE;
    open_dialog_request request;
    request.owner = ofn->hwndOwner;
    request.filter = filter_texts(ofn->lpstrFilter);
    request.filter_index = ofn->nFilterIndex;
    request.initial_dir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    request.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    request.flags = ofn->Flags;
    request.max_file = ofn->nMaxFile;

    HWND owner = ofn->hwndOwner;
    bool disabled_here = owner && IsWindowEnabled(owner);
    if (disabled_here)
        EnableWindow(owner, FALSE);
    std::optional<std::vector<std::string>> chosen = platform_current_driver().open_files(request);
    if (disabled_here && user_core::live(owner))
        EnableWindow(owner, TRUE);
    if (!chosen || chosen->empty())
        return FALSE;
    if (chosen->size() > 1 && !(ofn->Flags & OFN_ALLOWMULTISELECT))
        chosen->resize(1);

    std::string text;
    UINT first_name = 0;
    if (!selection_text(*chosen, (ofn->Flags & OFN_EXPLORER) != 0, text, first_name))
        return FALSE;
    // The whole selection fits, or the caller gets nothing: a cut list would name other files.
    if (text.size() > ofn->nMaxFile) {
        ofn->lpstrFile[0] = '\0';
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, text.data(), text.size());
    ofn->nFileOffset = first_name;
    std::string first = name_of((*chosen)[0]);
    size_t dot = first.rfind('.');
    ofn->nFileExtension = chosen->size() == 1 && dot != std::string::npos ? static_cast<UINT>(first_name + dot + 1) : 0;
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0)
        user_core::copy_text(chosen->size() == 1 ? first : "", ofn->lpstrFileTitle, static_cast<int>(ofn->nMaxFileTitle));
    // The dialog leaves the current directory where the files were chosen; one
    // that cannot be entered leaves it as it was, and the choice stands.
    if (!(ofn->Flags & OFN_NOCHANGEDIR)) {
        int entered = chdir(directory_of((*chosen)[0]).c_str());
        (void)entered;
    }
    return TRUE;
}

} // namespace

BOOL GetOpenFileName(OPENFILENAME *ofn) { return get_open_file_name(ofn); }
