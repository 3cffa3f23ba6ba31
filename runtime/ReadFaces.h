#pragma once
// FreeType faces read from their font files as FreeType needs them, rather
// than mapped whole as cairo maps a face it opens itself. Mapped, every page
// of a face's outlines that a drawn glyph touches stays resident, with its
// neighbours the kernel brings in around it: a quarter of a megabyte a face
// for the few dozen glyphs of the texts. Read, only the tables FreeType
// keeps (a few tens of kilobytes) are held.
//
// A face is handed to cairo in the pattern it makes its font face from;
// cairo does not own such a face, so every cairo font face made from one
// keeps a reference to it (and to its FreeType library) until cairo lets go
// of that font face, which may be after this object has gone.

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vanishio {

class ReadFaces {
public:
    ReadFaces();
    ~ReadFaces();
    ReadFaces(const ReadFaces&) = delete;
    ReadFaces& operator=(const ReadFaces&) = delete;

    // Adds the face of `file` at `index` to `pattern` (FC_FT_FACE), opening
    // it the first time; false, adding nothing, where it cannot be read, and
    // cairo then opens the file itself.
    bool AddTo(FcPattern* pattern, const char* file, int index);

    // Lets `fontFace`, made from a pattern AddTo added to, keep its face for
    // as long as cairo keeps the font face.
    void KeepFor(cairo_font_face_t* fontFace, const FcPattern* pattern) const;

    struct Library {
        explicit Library(FT_Library library) : handle(library) {}
        ~Library();
        Library(const Library&) = delete;
        Library& operator=(const Library&) = delete;
        FT_Library handle;
    };
    // A face keeps its library: a face outlives this object where cairo
    // still holds it.
    struct Face {
        Face(std::shared_ptr<const Library> library, FT_Face face, std::string file, int index)
            : library(std::move(library)), handle(face), file(std::move(file)), index(index) {}
        ~Face();
        Face(const Face&) = delete;
        Face& operator=(const Face&) = delete;
        std::shared_ptr<const Library> library;
        FT_Face handle;
        std::string file;
        int index;
    };

private:
    std::shared_ptr<const Library> library_;
    std::vector<std::shared_ptr<const Face>> faces_;
};

}  // namespace vanishio
