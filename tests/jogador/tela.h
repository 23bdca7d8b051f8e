// Scripted player: the game's window on the X display, its pixels read and key events sent to it.
//
// The pixels come from XGetImage (through shared memory when the server offers it), the keys from
// the XTest extension, as a person at the keyboard would press them.
#ifndef JOGADOR_TELA_H
#define JOGADOR_TELA_H

#include <cstdint>
#include <string>
#include <vector>

namespace jogador {

class Tela {
public:
    ~Tela();
    // Connects to $DISPLAY and checks for XTest; false with the reason.
    bool abre(std::string &erro);
    // Waits up to `segundos` for a window titled `titulo` (or takes the given id); false if none.
    bool acha_janela(const std::string &titulo, unsigned long id, double segundos);
    // Moves the pointer over the window: keyboard focus follows it on a bare X server.
    void aponta();
    // Copies the window's 640 x 480 pixels as 0xRRGGBB; false once the window is gone.
    bool captura(std::vector<uint32_t> &px);
    // Presses and releases a key (an X keysym name such as "Up", "p", "Escape"), held `ms`.
    void tecla(const char *nome, int ms);
    // The two halves of it, for holds that must not stop the player's watch.
    void aperta(const char *nome);
    void solta(const char *nome);
    unsigned long janela() const { return janela_; }

private:
    void *dpy_ = nullptr;      // Display *
    unsigned long janela_ = 0;
    void *imagem_ = nullptr;   // XImage * in shared memory, when the server offers it
    void *shm_ = nullptr;      // XShmSegmentInfo *
    int escala_ = 1;           // the game's zoom: its window is 640 escala_ x 480 escala_
    bool prepara_shm();
    bool converte(void *imagem, std::vector<uint32_t> &px);
};

// Milliseconds on a steady clock.
double agora_ms();
// Sleeps for `ms` milliseconds.
void dorme_ms(double ms);

}  // namespace jogador

#endif
