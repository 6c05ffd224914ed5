/* gdi_objects.h: the counts GDI keeps of the fonts, pens and brushes it made (gdi_objects.cpp).
 *
 * Tests read them through the recording device (recording_object_counts) to show
 * that every tool a job made was deleted again.
 */
#ifndef QS_PLATFORM_GDI_OBJECTS_H
#define QS_PLATFORM_GDI_OBJECTS_H

/* Running counts of objects made by CreateFont, CreatePen and CreateSolidBrush and
 * freed by DeleteObject since the last recording_reset (stock objects never count). */
struct gdi_object_counts {
    int fonts_created = 0;
    int fonts_deleted = 0;
    int pens_created = 0;
    int pens_deleted = 0;
    int brushes_created = 0;
    int brushes_deleted = 0;
};

/* The running counts, kept by CreateFont, CreatePen, CreateSolidBrush and DeleteObject. */
gdi_object_counts &gdi_counts();

#endif
