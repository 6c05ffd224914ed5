/* font_names.h: what fontconfig makes of a face name, for a front end that tells
 * the user (font_match.cpp).
 *
 * A face name the system does not have is printed with another family: one the
 * system's configuration maps the name to (Arial to Liberation Sans, MS Serif to a
 * serif face), or, for a name fontconfig knows nothing of, its last resort, the
 * default family every unknown name gets.
 */
#ifndef QS_PLATFORM_FONT_NAMES_H
#define QS_PLATFORM_FONT_NAMES_H

#include <string>

/* What a face name prints with. */
struct face_match {
    std::string family;   /* the family of the face fontconfig picks; empty when it picks none */
    bool replaced = false; /* family is not the name asked for */
    bool unknown = false;  /* fontconfig knows nothing of the name: family is its last resort */
};

/* What the face name prints with (regular weight, upright). */
face_match match_face_name(const std::string &face);

#endif
