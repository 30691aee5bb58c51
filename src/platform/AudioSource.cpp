/*
 * Routes a clip to the music channel or plays it as an effect; stop() acts on music only.
 */
#include "platform/AudioSource.h"

#include "platform/Services.h"

namespace spotdiff {

void AudioSource::play()
{
    if (mute)
        return;
    if (music)
        Services::get().playMusic(clip, volume);
    else
        Services::get().playEffect(clip, volume);
}

void AudioSource::stop()
{
    if (music)
        Services::get().stopMusic();
}

} // namespace spotdiff
