// The samples, slides and quick slots as QML asks for them: loading, saving,
// editing and their rules live in Catalog; here only the forwarding, and the
// wiring of its reports to the status line, playback and the stage.
#include "samplerbackend.h"

// Each Catalog report reaches the status line, playback or the stage by a direct connection, so
// the backend holds no catalog state of its own and every slot below only forwards.
void SamplerBackend::connectCatalog()
{
    // A held status is paired with statusWithdrawn below, which hands releaseStatus the same text
    // to take it down.
    connect(&catalog, &Catalog::statusReported, this, &SamplerBackend::setStatus);
    connect(&catalog, &Catalog::statusHeld, this, &SamplerBackend::holdStatus);
    connect(&catalog, &Catalog::statusWithdrawn, this, [this](const QString& text) { releaseStatus(text); });
    // A deleted sample's sounds stop before its row goes.
    connect(&catalog, &Catalog::sampleDeleting, &playback,
            [this](int row) { playback.stop(catalog.samplesModel(), row); });
    // Quick slot changes go straight to the stage object without passing through the backend.
    connect(&catalog, &Catalog::quickSlotsChanged, &stage, &StageState::followQuickSlots);
    // Each sound Catalog imports is handed to Playback::preloadSample as soon as Catalog reports
    // it.
    connect(&catalog, &Catalog::soundImported, &playback, &Playback::preloadSample);
    // Whatever reads whether the media on stage loops reads it again.
    connect(&catalog, &Catalog::mediaRepeatsChanged, this, &SamplerBackend::stageChanged);
}

// Every slot from here on forwards its arguments unchanged to the Catalog method of the same name;
// no index is checked here, so any range rule is Catalog's.
void SamplerBackend::saveAll()
{
    catalog.saveAll();
}

void SamplerBackend::addSample()
{
    catalog.addSample();
}

void SamplerBackend::updateSample(int index, const QString& name, double volume, bool stopSounds, const QString& color)
{
    catalog.updateSample(index, name, volume, stopSounds, color);
}

void SamplerBackend::changeSampleFile(int index)
{
    catalog.changeSampleFile(index);
}

void SamplerBackend::deleteSample(int index)
{
    catalog.deleteSample(index);
}

void SamplerBackend::moveSample(int from, int to)
{
    catalog.moveSample(from, to);
}

void SamplerBackend::replaceFixedSample(int index)
{
    catalog.replaceFixedSample(index);
}

// The quick slot and the library slide are separate indexes: the first picks the slot, the second
// the slide put into it.
void SamplerBackend::assignQuickSlide(int quickIndex, int libraryIndex)
{
    catalog.assignQuickSlide(quickIndex, libraryIndex);
}

void SamplerBackend::clearQuickSlide(int quickIndex)
{
    catalog.clearQuickSlide(quickIndex);
}

void SamplerBackend::createLibrarySlide()
{
    catalog.createLibrarySlide();
}

void SamplerBackend::updateLibrarySlide(int index, const QString& folderName, const QString& type)
{
    catalog.updateLibrarySlide(index, folderName, type);
}

void SamplerBackend::deleteLibrarySlide(int index)
{
    catalog.deleteLibrarySlide(index);
}

void SamplerBackend::addMediaToLibrarySlide(int index)
{
    catalog.addMediaToLibrarySlide(index);
}

void SamplerBackend::addSampleToLibrarySlide(int index)
{
    catalog.addSampleToLibrarySlide(index);
}

// Media rows are addressed by the slide's index together with the media's index within that slide.
void SamplerBackend::moveLibrarySlideMedia(int slideIndex, int from, int to)
{
    catalog.moveLibrarySlideMedia(slideIndex, from, to);
}

void SamplerBackend::deleteLibrarySlideMedia(int slideIndex, int mediaIndex)
{
    catalog.deleteLibrarySlideMedia(slideIndex, mediaIndex);
}

void SamplerBackend::addSampleToLibrarySlideMedia(int slideIndex, int mediaIndex)
{
    catalog.addSampleToLibrarySlideMedia(slideIndex, mediaIndex);
}

void SamplerBackend::clearSampleFromLibrarySlideMedia(int slideIndex, int mediaIndex)
{
    catalog.clearSampleFromLibrarySlideMedia(slideIndex, mediaIndex);
}

void SamplerBackend::setLibrarySlideMediaRepeats(int slideIndex, int mediaIndex, bool repeats)
{
    catalog.setLibrarySlideMediaRepeats(slideIndex, mediaIndex, repeats);
}

void SamplerBackend::openLibraryFolder(int index)
{
    catalog.openLibraryFolder(index);
}

void SamplerBackend::openDataFolder()
{
    catalog.openDataFolder();
}
