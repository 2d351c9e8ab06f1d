// SPDX-License-Identifier: MIT
#include "unit1/win32/controls/picture.h"

#include "appshell/comcalls.h"

#include <wincodec.h>

#include <cstdint>
#include <cstring>

namespace controls {

namespace {

// The frame of the PNG in a resource, through the system's image decoder.
bool decodeFrame(const std::wstring& resourceName, IWICImagingFactory* factory, ScopedComPtr<IWICStream>& stream,
                 ScopedComPtr<IWICBitmapDecoder>& decoder, ScopedComPtr<IWICBitmapFrameDecode>& frame)
{
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC resource = FindResourceW(module, resourceName.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!resource)
        return false;
    const HGLOBAL loaded = LoadResource(module, resource);
    const DWORD bytes = SizeofResource(module, resource);
    // The pointer leads into the loaded module's own memory; nothing here has to be freed.
    auto* data = static_cast<BYTE*>(LockResource(loaded));
    if (!data || bytes == 0)
        return false;
    // The order matters, as each call uses what the one before produced, and the first failure
    // ends the chain. The stream reads the resource in place rather than from a copy, which works
    // because the data stays mapped while the program runs.
    return SUCCEEDED(factory->CreateStream(stream.put())) && SUCCEEDED(stream->InitializeFromMemory(data, bytes)) &&
           SUCCEEDED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                      decoder.put())) &&
           SUCCEEDED(decoder->GetFrame(0, frame.put()));
}

// A 32-bit top-down DIB section of the size, and where its pixels are.
ScopedBitmap createTopDownBitmap(int width, int height, void*& pixels)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // With a negative height the first row in memory is the top one, the order in which both
    // loaders write their rows.
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    // At four bytes a pixel each row is already a multiple of four bytes, so rows follow one
    // another without padding. The loaders count on this when they compute their sizes.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return ScopedBitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
}

// The system's image decoder, with COM started for it.
bool createFactory(ScopedComPtr<IWICImagingFactory>& factory)
{
    return SUCCEEDED(comcalls::CreateInstance(CLSID_WICImagingFactory, IID_IWICImagingFactory,
                                              reinterpret_cast<void**>(factory.put())));
}

// The PIXELS resource of the name: its size, and where its pixels are; null
// when there is none or it is not whole.
const BYTE* pixelsResource(const std::wstring& resourceName, SIZE& size)
{
    // Cleared first, so a null result comes with a zero size; PicturePixelsSize relies on that and
    // ignores the pointer.
    size = {0, 0};
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC resource = FindResourceW(module, resourceName.c_str(), L"PIXELS");
    if (!resource)
        return nullptr;
    const DWORD bytes = SizeofResource(module, resource);
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    std::uint32_t header[2] = {};
    // This must come before the header is copied and before its size is subtracted from bytes
    // below, which would wrap around for a shorter resource.
    if (!data || bytes < sizeof header)
        return nullptr;
    std::memcpy(header, data, sizeof header);
    // The pixels must fill the rest of the resource exactly: a 2 x 3 picture needs 24 bytes, so
    // with its 8-byte header the resource must be 32 bytes long.
    const std::uint64_t pixelBytes = std::uint64_t{header[0]} * header[1] * 4;
    if (header[0] == 0 || header[1] == 0 || pixelBytes != bytes - sizeof header)
        return nullptr;
    size = {static_cast<LONG>(header[0]), static_cast<LONG>(header[1])};
    return data + sizeof header;
}

}  // namespace

SIZE PicturePixelsSize(const std::wstring& resourceName)
{
    SIZE size{};
    pixelsResource(resourceName, size);
    return size;
}

ScopedBitmap LoadPicture(const std::wstring& resourceName, int width, int height, SIZE& size)
{
    // Each early return below leaves the size at zero; it is set once the pixels are in the
    // bitmap.
    size = {0, 0};
    ScopedComPtr<IWICImagingFactory> factory;
    ScopedComPtr<IWICStream> stream;
    ScopedComPtr<IWICBitmapDecoder> decoder;
    ScopedComPtr<IWICBitmapFrameDecode> frame;
    if (!createFactory(factory) || !decodeFrame(resourceName, factory.get(), stream, decoder, frame))
        return {};
    UINT ownWidth = 0;
    UINT ownHeight = 0;
    frame->GetSize(&ownWidth, &ownHeight);
    // A plain pointer without ownership: it points to the frame or, after resampling, to the
    // scaler, and both live until the function returns.
    IWICBitmapSource* source = frame.get();
    ScopedComPtr<IWICBitmapScaler> scaler;
    // Both measures must be positive for resampling. If either is 0, the other is ignored too: 0 x
    // 48 gives the picture at its own size, not one 48 pixels high.
    if (width > 0 && height > 0 && (static_cast<UINT>(width) != ownWidth || static_cast<UINT>(height) != ownHeight)) {
        if (FAILED(factory->CreateBitmapScaler(scaler.put())) ||
            FAILED(scaler->Initialize(frame.get(), static_cast<UINT>(width), static_cast<UINT>(height),
                                      WICBitmapInterpolationModeFant)))
            return {};
        source = scaler.get();
    } else {
        // From here on width and height are the bitmap's real measures, whichever branch was
        // taken.
        width = static_cast<int>(ownWidth);
        height = static_cast<int>(ownHeight);
    }
    ScopedComPtr<IWICFormatConverter> converter;
    // The conversion comes after the scaling, so the bitmap gets the converter's format whatever
    // the PNG holds.
    if (FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(source, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return {};

    void* pixels = nullptr;
    ScopedBitmap bitmap = createTopDownBitmap(width, height, pixels);
    if (!bitmap)
        return {};
    const UINT stride = static_cast<UINT>(width) * 4;
    // This call pulls the pixels through converter, scaler and decoder straight into the DIB
    // section. A picture 120 pixels wide and high has a stride of 480 and takes 57600 bytes. On
    // failure the bitmap is released on return and the size stays zero.
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * static_cast<UINT>(height), static_cast<BYTE*>(pixels))))
        return {};
    GdiFlush();
    size = {width, height};
    return bitmap;
}

ScopedBitmap LoadPicturePixels(const std::wstring& resourceName, SIZE& size)
{
    // The size is read into a local first, so the caller sees zero if the bitmap cannot be created
    // although the resource is whole.
    SIZE own{};
    const BYTE* data = pixelsResource(resourceName, own);
    size = {0, 0};
    if (!data)
        return {};
    void* pixels = nullptr;
    ScopedBitmap bitmap = createTopDownBitmap(own.cx, own.cy, pixels);
    if (!bitmap)
        return {};
    // One copy is enough, because resource and bitmap both hold unpadded rows; the length is the
    // one pixelsResource checked against the resource.
    std::memcpy(pixels, data, static_cast<std::size_t>(own.cx) * static_cast<std::size_t>(own.cy) * 4);
    size = own;
    return bitmap;
}

}  // namespace controls
