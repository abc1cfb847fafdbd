/*
 * Draws ImGui's command lists with one shader program, one vertex array and two streaming buffers.
 * Init must succeed before Render, since it creates all of these. Textures travel as GL names
 * packed into pointers: UploadFontAtlas and LoadTexture hand them out, ImGui carries them in its
 * commands, and Render unpacks and binds them. The class keeps ownership of those names until its
 * destructor deletes them.
 */
#include "engine/render/UiRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/GlUtil.h"
#include "engine/render/Shaders.h"

#include <imgui.h>
#include <stb_image.h>

namespace qb::render {

UiRenderer::UiRenderer() = default;

// GL ignores the name 0 in these deletes, so an object whose Init failed or never ran, and cached
// entries for unreadable pictures, need no special case.
UiRenderer::~UiRenderer() {
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteTextures(1, &fontTex_);
    for (auto& [k, t] : textures_)
        glDeleteTextures(1, &t.id);
}

bool UiRenderer::Init(std::string& error) {
    program_ = BuildProgram("ui", shaders::kUiVertex, shaders::kUiFragment, error);
    if (!program_)
        return false;
    projLoc_ = Uniform(program_, "uProj");
    texLoc_ = Uniform(program_, "uTex");
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The element buffer binding is stored in the vertex array, so it has to be bound while vao_
    // is. Each attribute pointer likewise remembers the array buffer bound when it is set.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the packed bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    return true;
}

// A repeated call refills the same GL texture, so IDs already given out stay usable after the
// atlas changes.
void UiRenderer::UploadFontAtlas(ImFontAtlas& atlas) {
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    // The pixels belong to the atlas and must not be freed here.
    atlas.GetTexDataAsRGBA32(&px, &w, &h);
    if (!fontTex_)
        glGenTextures(1, &fontTex_);
    glBindTexture(GL_TEXTURE_2D, fontTex_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    atlas.SetTexID(reinterpret_cast<ImTextureID>(intptr_t(fontTex_)));
}

// The cache key is the path exactly as given, so two spellings of one file load twice, and a file
// changed on disk is not read again. The returned pointer is a GL name in disguise and must never
// be dereferenced or deleted by the caller.
void* UiRenderer::LoadTexture(const std::string& file, int* width, int* height) {
    auto it = textures_.find(file);
    if (it == textures_.end()) {
        Tex t{0, 0, 0};
        int n = 0;
        // The final 4 makes stb_image expand any picture to RGBA, matching the upload format; n
        // only receives the file's own channel count.
        if (unsigned char* px = stbi_load(file.c_str(), &t.w, &t.h, &n, 4)) {
            glGenTextures(1, &t.id);
            glBindTexture(GL_TEXTURE_2D, t.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.w, t.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            stbi_image_free(px);
        } else {
            Log::Warning("UI: cannot read the picture '" + file + "'");
        }
        it = textures_.emplace(file, t).first; // failures remembered: reported once
    }
    if (width)
        *width = it->second.w;
    if (height)
        *height = it->second.h;
    return it->second.id ? reinterpret_cast<void*>(intptr_t(it->second.id)) : nullptr;
}

void UiRenderer::Render(const ImDrawData& data, int fbWidth, int fbHeight) {
    drawCalls_ = 0;
    if (fbWidth <= 0 || fbHeight <= 0 || data.CmdListsCount == 0)
        return;
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbWidth, fbHeight);

    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    // Column-major orthographic matrix with y pointing down. For an 800 by 600 display at the
    // origin, x = 400 gives 0, y = 0 gives +1 (top) and y = 600 gives -1.
    const float proj[16] = {2 / (r - l), 0, 0, 0,  0, 2 / (t - b),       0,
                            0,           0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t),
                            0,           1};
    glUseProgram(program_);
    glUniformMatrix4fv(projLoc_, 1, GL_FALSE, proj);
    glUniform1i(texLoc_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);

    const ImVec2 clipOff = data.DisplayPos;
    const ImVec2 scale = data.FramebufferScale;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        // Each list replaces the contents of both buffers, so its commands must be drawn before
        // the next list is uploaded.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list->VtxBuffer.Size * int(sizeof(ImDrawVert))),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     GLsizeiptr(list->IdxBuffer.Size * int(sizeof(ImDrawIdx))),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback)
                continue; // no callbacks are used by the game or the overlay
            // Clip rectangles hold two corners in display coordinates, not a size; shifting and
            // scaling turns them into framebuffer pixels.
            const float x0 = (cmd.ClipRect.x - clipOff.x) * scale.x,
                        y0 = (cmd.ClipRect.y - clipOff.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - clipOff.x) * scale.x,
                        y1 = (cmd.ClipRect.w - clipOff.y) * scale.y;
            if (x1 <= x0 || y1 <= y0)
                continue;
            // GL counts scissor rows from the bottom. In a framebuffer 600 high, a clip from y 50
            // to 100 starts at row 500 and is 50 high.
            glScissor(int(x0), int(float(fbHeight) - y1), int(x1 - x0), int(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            // The last argument is a byte offset into the bound index buffer: IdxOffset 6 with
            // 16-bit indices becomes 12.
            glDrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(intptr_t(cmd.IdxOffset * sizeof(ImDrawIdx))));
            ++drawCalls_;
        }
    }
    // Depth testing and face culling are left disabled, so code drawing after this cannot count on
    // them.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

} // namespace qb::render
